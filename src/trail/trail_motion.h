// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <optional>
#include <vector>

#include "common/point.h"
#include "trail/point_history.h"
#include "trail/spark.h"

namespace vantaro {

// How the trail on one screen follows the pointer, frame by frame: the head eases towards the
// pointer (the smoothing setting is the share of the distance kept per 60th of a second), the
// history records the head's path with each point's lifetime, and sparks fly off it. A stroke
// being drawn keeps its points at least 1.5 s and lifts the length cap until shortly after it
// ends; a pointer that comes onto the screen starts a fresh trail where it is.
//
// Positions are the screen's own points; whether a position is on the screen the caller tells.
class TrailMotion {
public:
    // What a frame reads from the settings and the gesture state.
    struct Settings {
        double smoothness = 0;
        double linger = 0;       // seconds a point lives
        double trailLength = 0;  // the length setting (see TrailStyle::lengthCap)
        bool sparks = false;
        bool strokeActive = false;  // a letter is being drawn
    };

    // The longest time one frame advances the trail, and the step of the first frame.
    static constexpr double kDefaultStep = 1.0 / 60.0;
    static constexpr double kMaximumStep = 1.0 / 15.0;
    // A stroke's points live at least this long.
    static constexpr double kStrokeLifetime = 1.5;
    // How long after a stroke the length cap stays lifted.
    static constexpr double kUncappedAfterStroke = 1.5 + 0.1;
    // Less movement than this (points) is none.
    static constexpr double kMeaningfulMovement = 0.5;

    // `pointer` is where the pointer is when the trail is made, `inside` whether that is on the
    // screen.
    TrailMotion(Point pointer, bool inside);

    // Whether the pointer at `pointer` has moved meaningfully onto or on the screen since the
    // last frame (a reason to run frames); remembers a pointer off the screen.
    bool isMovement(Point pointer, bool inside);
    // Advances the trail to `now` with the pointer at `pointer`.
    void step(Point pointer, bool inside, double now, const Settings& settings,
              SparkRandom& random);
    // Forgets the trail and the sparks.
    void clear();
    // The next frame is a first one again (its step is the default one).
    void restartClock() { lastStepAt_.reset(); }

    const PointHistory& history() const { return history_; }
    const std::vector<Spark>& sparks() const { return sparks_; }
    // Until when the length cap is lifted (no fade by length while a letter is drawn).
    double uncappedUntil() const { return uncappedUntil_; }
    bool isEmpty() const { return history_.count() == 0 && sparks_.empty(); }

private:
    PointHistory history_;
    std::vector<Spark> sparks_;
    Point smoothed_;
    Point lastObserved_;
    bool pointerWasInside_ = false;
    std::optional<double> lastStepAt_;
    double uncappedUntil_ = 0;
};

}  // namespace vantaro
