// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/media_clock.h"
#include "common/point.h"
#include "settings/app_state.h"
#include "trail/raster/damage_tiles.h"
#include "trail/raster/shape_mask.h"
#include "trail/ribbon_reach.h"
#include "trail/spark.h"
#include "trail/trail_motion.h"
#include "trail/trail_style.h"

namespace vantaro {

class DisplayLink;
class DisplayLinkFactory;
class OverlayWindow;
class PointerMotionWatcher;
class PointerQuery;

// What every trail view reads the system through; shared by all views.
struct TrailViewServices {
    PointerQuery& pointer;
    PointerMotionWatcher& motion;
    DisplayLinkFactory& displayLinks;
    SparkRandom& random;
    // Monotonic seconds, read once a frame: the time the trail moves and fades by.
    std::function<double()> clock = &mediaTime;
};

// The trail on one screen's overlay window. Its frame loop runs on the screen's refreshes (at
// most about 90 frames per second), reads the pointer once per frame, moves the trail on (see
// TrailMotion) and repaints only the tiles the effect reaches (this frame's, and those where the
// last frame left pixels lit, so that whatever moved away is erased), sending the window only the
// parts of them lit now or by the last frame. It stops as soon as nothing is left to draw and
// wakes again on pointer movement, so an idle trail runs no frames.
//
// Coordinates are points with y up, origin at the lower-left corner of the view's screen.
class TrailView final : public QObject {
    Q_OBJECT

public:
    // `screenFrame` is the screen's rectangle in global coordinates, `devicePixelRatio` its
    // device pixels per point, `refreshRate` its refreshes per second. `window` covers the
    // screen and outlives the view.
    TrailView(OverlayWindow& window, const QRectF& screenFrame, double devicePixelRatio,
              double refreshRate, AppState& state, const TrailViewServices& services);
    ~TrailView() override;

    // The view's size in points.
    QSize size() const { return size_; }

    // Begins listening and starts the loop.
    void start();
    // Stops everything and forgets the state.
    void stop();

    // How the trail is drawn: glowing on a translucent window, or solid on a shaped one (where
    // no compositing manager runs). A switch starts the window over empty; a trail still showing
    // is drawn again in the new look by the next frame.
    void setLook(TrailLook look);
    TrailLook look() const { return look_; }

    // Frames run since the view was made, and whether the loop runs now (for tests and
    // diagnostics).
    std::int64_t framesRun() const { return framesRun_; }
    bool displayLinkIsRunning() const { return displayLinkIsRunning_; }
    // Device pixels asked to be repainted so far. While counting is on (for measurements), also
    // the device pixels that were left lit after a repaint, and the processor time (seconds) that
    // frames took and that drawing them took, summed over the frames.
    std::int64_t damagedPixels() const { return damagedPixels_; }
    std::int64_t litPixels() const { return litPixels_; }
    double frameTime() const { return frameTime_; }
    double drawingTime() const { return drawingTime_; }
    void setCounting(bool on) { counting_ = on; }

private:
    void startDisplayLink();
    void clearAndStop();
    // Pointer motion wakes a stopped loop of a trail that is on; a running loop reads the
    // pointer at every frame, and nobody listening lets the watcher rest.
    void listenForMotion(bool on);
    // At every refresh while the loop runs: runs a frame, or skips the refresh on fast screens.
    void refresh(double refreshPeriod);
    void wakeForPointerActivity();
    // The pointer in the screen's own points, and whether it is on the screen.
    std::pair<Point, bool> pointer() const;
    void tick();
    // Marks the tiles the frame's drawing reaches in `damage_`.
    void markDamage(const AppState& state, const TrailStyle& style, double now);
    // The settings' style in the view's look.
    TrailStyle style(const AppState& state) const;
    // Draws the frame into the window: false when the window has no image free (the frame is
    // skipped, and the next one repaints what this one would have). In the solid look the frame
    // is made solid and the window's shape follows it.
    bool render(const AppState& state, double now);
    void draw(QImage& image, const AppState& state, TrailStyle style, double now);
    // The device pixels of the tiles within the window, in a few rectangles (with a few pixels
    // more).
    std::vector<QRect> deviceRects(const DamageTiles& tiles) const;
    // The device pixels a rectangle of the view covers, within the window.
    QRect deviceRect(const QRect& rect) const;
    // What is sent of the repainted `rects` once `image` holds the frame: each cut down to the
    // pixels lit in it now or by the last frame sent. Remembers what is lit now.
    std::vector<QRect> sentRects(const QImage& image, const std::vector<QRect>& rects);

    OverlayWindow& window_;
    QPointer<AppState> state_;
    const TrailViewServices services_;
    const QRectF screenFrame_;
    const QSize size_;
    const double devicePixelRatio_;
    const double refreshRate_;
    std::unique_ptr<DisplayLink> displayLink_;
    QMetaObject::Connection motionMonitor_;
    std::unique_ptr<QTimer> idleTimer_;
    QMetaObject::Connection stateSubscription_;
    TrailMotion motion_;
    std::int64_t refreshesUntilNextFrame_ = 0;
    bool overlayIsClear_ = true;
    std::optional<RibbonReach> reach_;  // for the current style
    DamageTiles damage_;                // the tiles the current frame draws in (one grid a view)
    DamageTiles lastDamage_;            // the tiles the last frame drawn left lit
    DamageTiles repaint_;         // the tiles the current frame clears, then the ones it sends
    std::vector<QRect> lastLit_;  // device pixels: where the last frame sent lit pixels
    TrailLook look_ = TrailLook::glowing;
    ShapeMask shape_;  // the shaped window's shape (device pixels), in the solid look
    bool displayLinkIsRunning_ = false;
    std::int64_t framesRun_ = 0;
    std::int64_t damagedPixels_ = 0;
    std::int64_t litPixels_ = 0;
    double frameTime_ = 0;
    double drawingTime_ = 0;
    bool counting_ = false;
};

}  // namespace vantaro
