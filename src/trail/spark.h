// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "common/point.h"

namespace vantaro {

// A glowing dot thrown off behind a fast pointer; it drifts at constant velocity and fades.
struct Spark {
    Point position;   // view coordinates, points
    Point velocity;   // points per 1/60 s
    double life = 1;  // 1 at birth, removed at 0 or below
};

// Uniform integers from 0 to 2^53 inclusive: the source of the sparks' scatter.
class SparkRandom {
public:
    static constexpr std::uint64_t kMaximum = std::uint64_t{1} << 53;

    virtual ~SparkRandom() = default;
    virtual std::uint64_t next() = 0;
};

// The system's secure random source.
class SecureSparkRandom final : public SparkRandom {
public:
    std::uint64_t next() override;

private:
    std::random_device device_;
};

namespace Sparks {

// A spark is only added while the list holds at most this many, so at most 29 live at once.
inline constexpr size_t kEmissionLimit = 28;

// Maps a draw from 0 ... 2^53 onto -1.5 ... 1.5 (2^53 is exactly 1.5).
double scatter(std::uint64_t draw);

// Adds one spark at the smoothed head when the pointer really moved this frame, sparks are
// on and the pointer is fast (|delta| > 2, delta = pointer - head before smoothing).
// Returns whether a spark was added.
bool emitSpark(std::vector<Spark>& particles, bool pointerMoved, bool sparksEnabled, Point delta,
               Point head, SparkRandom& random);

// Moves and ages every spark by the frame step k = 60 x step in seconds, dropping the dead.
void advance(std::vector<Spark>& particles, double k);

}  // namespace Sparks
}  // namespace vantaro
