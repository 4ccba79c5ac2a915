// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/running_trail.h"
#include "platform/screen_list.h"
#include "platform/trail_canvas.h"
#include "trail/spark.h"
#include "trail/trail_draws.h"
#include "trail/trail_frame.h"
#include "trail/trail_motion.h"
#include "trail/trail_vertices.h"

namespace vantaro {

class AppState;
class PointerMotionWatcher;
class PointerQuery;

// The trail where the compositor draws the program's frames (GNOME Shell, through its
// extension): each screen's trail follows the pointer on its own, as each overlay does on X11,
// with the same motion, ribbon and layers, and every frame goes to the canvas as vertices, with
// the letter flash drawn as on X11.
// Frames run as the pointer's positions come (the compositor sends one a frame while it moves,
// so the frame it draws next shows where the pointer was at the last), and on a timer at the
// screens' refresh rate while the trail fades with the pointer at rest; with nothing left to
// draw the canvas is cleared once and nothing runs until the pointer moves again.
class ShellTrail final : public QObject, public RunningTrail {
public:
    // Where a screen lies in the canvas's coordinates (the part's clip, origin and unit).
    using Placement = std::function<TrailCanvas::Part(const ScreenInfo&)>;

    // `pointer` and `motion` report in global points, y up, as the screens' frames are.
    ShellTrail(AppState& state, PointerQuery& pointer, PointerMotionWatcher& motion,
               ScreenList& screens, TrailCanvas& canvas, Placement placement,
               QObject* parent = nullptr);
    ~ShellTrail() override;

    void start() override;

    // Frames made so far, and whether the frame timer runs (for tests and diagnostics).
    std::int64_t framesRun() const { return framesRun_; }
    bool isRunning() const { return timer_.isActive(); }
    // The first screen's last frame (its points, y down) and its device pixels a point: for
    // tests, to draw it as the overlays do. Good until the next frame.
    const TrailFrame* firstScreenFrame() const;
    // The first screen's last letter flash and its top-left corner (device pixels); null if
    // none showed.
    const QImage* firstScreenFlash(QPoint* at) const;
    double firstScreenScale() const;

private:
    struct ScreenTrail;

    bool shows() const;
    void rebuild();
    void update();
    void frame();
    void clear();
    // Draws the letter flash of `trail`'s screen at `now` into its image; false if none shows.
    bool drawFlash(ScreenTrail& trail, double now) const;

    AppState& state_;
    PointerQuery& pointer_;
    PointerMotionWatcher& motion_;
    ScreenList& screens_;
    TrailCanvas& canvas_;
    const Placement placement_;
    SecureSparkRandom random_;
    std::vector<ScreenTrail> trails_;
    QTimer timer_;
    bool started_ = false;
    bool canvasIsClear_ = true;
    std::int64_t framesRun_ = 0;
};

}  // namespace vantaro
