// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <cmath>

namespace vantaro {

// A position in points; which way y points is up to the frame the caller works in.
struct Point {
    double x = 0.0;
    double y = 0.0;

    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Point a, Point b) = default;
};

inline double distance(Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    // The squares overflow or lose everything only at absurd magnitudes; there the slower
    // hypot, which never does.
    return d < 1e150 && d > 1e-150 ? d : std::hypot(dx, dy);
}

}  // namespace vantaro
