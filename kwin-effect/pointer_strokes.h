// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QPoint>
#include <Qt>
#include <cstdint>

#include "gestures/stroke_capture.h"

namespace vantaro {

// The effect's pointer input: KWin's mouseChanged events (where the pointer is and was, which
// buttons and modifiers are held) as the reports StrokeCapture turns into gesture strokes. An
// event that moved the pointer is motion, else one whose buttons changed is a button change,
// else it came from a modifier key alone (whose modifiers KWin 5.27 reports stale).
class PointerStrokes {
public:
    struct Event {
        QPoint position;
        QPoint oldPosition;
        Qt::MouseButtons buttons;
        Qt::MouseButtons oldButtons;
        Qt::KeyboardModifiers modifiers;
        double time = 0;  // seconds on the monotonic clock
    };

    // The modifier the program asks for (ModifierMask bits): one of the four, else none.
    void setGestureModifier(std::uint32_t modifier);
    std::uint64_t gestureModifier() const { return capture_.gestureModifier(); }

    static PointerReport report(const Event& event);
    StrokeCapture::Update take(const Event& event) { return capture_.report(report(event)); }
    void cancel() { capture_.cancel(); }
    bool isUnderWay() const { return capture_.isUnderWay(); }

private:
    StrokeCapture capture_;
};

}  // namespace vantaro
