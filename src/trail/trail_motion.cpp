// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/trail_motion.h"

#include <algorithm>
#include <cmath>

#include "trail/trail_style.h"

namespace vantaro {

// Eases a head point after the pointer and records its path, frame by frame. A call of step works
// out the elapsed time, notices whether the pointer arrived or moved, eases the head and extends
// the history, then ages the sparks and drops an expired history. isMovement measures against the
// same lastObserved_ as step.
TrailMotion::TrailMotion(Point pointer, bool inside)
    : smoothed_(pointer), lastObserved_(pointer), pointerWasInside_(inside) {}

bool TrailMotion::isMovement(Point pointer, bool inside) {
    if (!inside) {
        pointerWasInside_ = false;
        lastObserved_ = pointer;
        return false;
    }
    // Leaves lastObserved_ unchanged, so a step that follows still sees this movement.
    return !pointerWasInside_ || distance(pointer, lastObserved_) >= kMeaningfulMovement;
}

void TrailMotion::step(Point pointer, bool inside, double now, const Settings& settings,
                       SparkRandom& random) {
    double dt = kDefaultStep;
    if (lastStepAt_) {
        const double d = now - *lastStepAt_;
        // A clock that stands still or runs back gives 0, and a long pause counts as 1/15 s, which
        // keeps k at 4 or less.
        dt = d <= 0 ? 0 : std::min(d, kMaximumStep);
    }
    lastStepAt_ = now;

    if (settings.strokeActive)
        uncappedUntil_ = now + kUncappedAfterStroke;
    const double lifetime =
        settings.strokeActive ? std::max(kStrokeLifetime, settings.linger) : settings.linger;
    bool moved = false;
    if (inside) {
        if (pointerWasInside_) {
            moved = distance(pointer, lastObserved_) >= kMeaningfulMovement;
        } else {
            // The pointer just came onto this screen: a fresh trail, nothing across the gap.
            history_.clear();
            smoothed_ = pointer;
            lastObserved_ = pointer;
            history_.insertNewest(pointer, now, lifetime);
        }
        pointerWasInside_ = true;
    } else {
        pointerWasInside_ = false;
        lastObserved_ = pointer;
    }

    const double k = dt * 60;
    const Point delta = pointer - smoothed_;
    if (inside && (std::hypot(delta.x, delta.y) > 0.01 || moved)) {
        if (history_.count() == 0) {
            // The old trail is gone, so the new one starts at the last observed position; this has
            // to run before lastObserved_ takes the pointer below.
            smoothed_ = lastObserved_;
            history_.insertNewest(smoothed_, now, lifetime);
        }
        if (moved)
            lastObserved_ = pointer;
        const double s = settings.smoothness;
        const double keep = s <= 0 ? 1 : 1 - std::min(1.0, s);
        // The power makes easing independent of the frame rate: with keep at 0.5, one frame of k =
        // 2 covers 0.75 of the gap, as do two of k = 1.
        const double a = 1 - std::pow(keep, k);
        Point next = smoothed_ + (pointer - smoothed_) * a;
        if (distance(next, pointer) <= 0.5)
            next = pointer;
        smoothed_ = next;
        history_.insertNewest(next, now, lifetime);
        if (now >= uncappedUntil_)
            history_.trim(TrailStyle::lengthCap(settings.trailLength));
        Sparks::emitSpark(sparks_, moved, settings.sparks, delta, smoothed_, random);
    }
    Sparks::advance(sparks_, k);
    if (history_.isExpired(now))
        history_.clear();
}

void TrailMotion::clear() {
    history_.clear();
    sparks_.clear();
}

}  // namespace vantaro
