// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <array>
#include <cstdint>

namespace vantaro {

// A Gaussian-looking blur of 8-bit alpha values: three box passes along each axis. Boxes of
// radii r1, r2, r3 approximate a Gaussian whose variance is the sum of r (r + 1) / 3 over them.
namespace BoxBlur {

using Boxes = std::array<int, 3>;

// The box radii (two of one size, or one and two of the next odd width) whose passes come
// closest to a Gaussian of `sigma` pixels; all 0 for no blur.
Boxes boxesFor(double sigma);

// How far the passes spread a value: the sum of the radii.
inline int reach(const Boxes& boxes) {
    return boxes[0] + boxes[1] + boxes[2];
}

// The variance (pixels squared) of the Gaussian the passes approximate.
inline double variance(const Boxes& boxes) {
    double sum = 0;
    for (int r : boxes) {
        sum += r * (r + 1) / 3.0;
    }
    return sum;
}

// Blurs `width` x `height` alpha values (rows `stride` bytes apart) in place; values beyond the
// edges count as 0.
void blurAlpha(std::uint8_t* alpha, int width, int height, int stride, const Boxes& boxes);

}  // namespace BoxBlur
}  // namespace vantaro
