// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <kwineffects.h>

#include <QRegion>
#include <chrono>
#include <map>

#include "gl_trail_painter.h"
#include "pointer_strokes.h"
#include "program_link.h"
#include "qpainter_trail_painter.h"
#include "trail/compositor_trail_settings.h"
#include "trail/trail_frame.h"
#include "trail/trail_motion.h"

namespace vantaro {

// Vantaro inside KWin: draws the trail behind the pointer on every output, as the program does
// on X11 (the same motion, ribbon and layers), and hands the strokes drawn with the gesture
// modifier to the program. The program turns it on and styles it over D-Bus (ProgramLink).
//
// It costs nothing while nothing moves: it is active only while a trail shows or the pointer
// has just moved, repaints only where the trail was and is, and has no timer. While the screen
// is locked it neither draws nor reports.
class TrailEffect : public KWin::Effect {
    Q_OBJECT

public:
    TrailEffect();
    ~TrailEffect() override;

    void prePaintScreen(KWin::ScreenPrePaintData& data,
                        std::chrono::milliseconds presentTime) override;
    void paintScreen(int mask, const QRegion& region, KWin::ScreenPaintData& data) override;
    void postPaintScreen() override;
    bool isActive() const override;
    // Late in the chain, so that the trail lies over the windows and the other effects.
    int requestedEffectChainPosition() const override { return 95; }

private:
    // The trail on one output: each output follows the pointer on its own, as each screen's
    // overlay does on X11, and is painted by its own render loop.
    struct OutputTrail {
        OutputTrail(Point pointer, bool inside) : motion(pointer, inside), pointer(pointer) {}
        TrailMotion motion;
        Point pointer;  // the pointer this frame was made from
        TrailFrame frame;
        QRegion drawn;     // where this frame's trail lies
        QRegion previous;  // where the last frame's did
    };

    void onMouseChanged(const QPoint& pos, const QPoint& oldpos, Qt::MouseButtons buttons,
                        Qt::MouseButtons oldbuttons, Qt::KeyboardModifiers modifiers,
                        Qt::KeyboardModifiers oldmodifiers);
    void setEnabled(bool enabled);
    // Forgets every trail and repaints where they were.
    void erase();
    bool isDrawing() const;
    // Works out the frame of `trail` at `now` and where it lies.
    void makeFrame(OutputTrail& trail, double now) const;

    CompositorTrailSettings settings_;
    bool enabled_ = false;
    bool woken_ = false;  // the pointer has moved since the last frame on its output
    QPoint reported_;     // where KWin last said the pointer is
    PointerStrokes strokes_;
    SecureSparkRandom random_;
    std::map<KWin::EffectScreen*, OutputTrail> trails_;
    GlTrailPainter gl_;
    QPainterTrailPainter qpainter_;
    ProgramLink link_;
};

}  // namespace vantaro
