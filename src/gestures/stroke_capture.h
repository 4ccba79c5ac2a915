// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/point.h"

namespace vantaro {

// One report of a compositor that sees every pointer event: the pointer moved, a button went
// down or up, or a modifier key alone changed the keyboard's modifiers.
struct PointerReport {
    enum class Kind { motion, buttons, modifiers };
    Kind kind = Kind::motion;
    Point position;               // global logical pixels
    std::uint64_t modifiers = 0;  // ModifierMask bits
    bool anyButtonPressed = false;
    double time = 0;  // seconds on the monotonic clock
};

// Turns a compositor's pointer reports into gesture strokes by the rules the program follows
// when it samples the pointer itself: a stroke is motion with exactly the gesture modifier held
// and no button down; another modifier, a button or a stroke longer than the longest allowed
// cancels it until the modifier is let go; letting the modifier go ends it.
//
// A report caused by a modifier key alone may carry the modifiers from before the key (KWin
// 5.27 does: pressing Alt reports nothing, releasing it reports Alt held), so such a report
// ends the stroke whatever it says. Motion reports carry the true state.
class StrokeCapture {
public:
    struct Sample {
        Point position;
        double time = 0;
    };

    // What one report changed.
    struct Update {
        // The stroke just went past StrokeLimits::activeLength: from now on the modifier's
        // release is not a lone tap, and something must make it not count as one.
        bool spoilModifierTap = false;
        // A stroke that got under way has ended and may be a letter.
        std::optional<std::vector<Sample>> finished;
    };

    // A stroke holds at most this many samples; a longer one is cancelled.
    static constexpr std::size_t kMaximumSamples = 4096;

    // `gestureModifier` is one ModifierMask bit, or 0 for no gestures at all. A change drops the
    // stroke being drawn.
    void setGestureModifier(std::uint64_t gestureModifier);
    std::uint64_t gestureModifier() const { return gestureModifier_; }

    Update report(const PointerReport& report);
    // Drops the stroke being drawn without reporting it (the screen locked, gestures turned off).
    void cancel();

    // A stroke is being drawn and has got under way: the trail keeps it whole.
    bool isUnderWay() const { return underWay_; }

private:
    Update end();

    std::uint64_t gestureModifier_ = 0;
    std::vector<Sample> stroke_;
    double length_ = 0;
    bool underWay_ = false;
    bool cancelled_ = false;
};

}  // namespace vantaro
