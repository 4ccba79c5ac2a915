// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "common/point.h"
#include "trail/trail_style.h"

namespace vantaro {

// The trail as the renderer strokes it: an evenly spaced, smoothed centre line from the head
// (index 0, the newest end) to the tail, with per-point opacity, unit normal and width factor.
// All four arrays have the same length N >= 2.
struct RibbonGeometry {
    std::vector<Point> centers;
    std::vector<double> opacities;  // sample fade x length fade, 0 ... 1
    std::vector<Point> normals;     // unit normal: the tangent turned 90 degrees counter-clockwise
    std::vector<double> profile;    // width factor: 1 at the head, 0 at the tail
};

namespace TrailGeometry {

// Sample i (0 = newest) for 0 <= i < count.
using SamplePoint = std::function<Point(std::int64_t)>;
// Fade at a real sample index x >= 0 (the live trail passes PointHistory::opacity).
using SampleOpacity = std::function<double(double)>;

// Turns raw samples (newest first) into the ribbon to draw, applying the style's length fade
// (`maxDistance`) and `taper`. None when there is nothing to draw.
std::optional<RibbonGeometry> ribbon(std::int64_t count, const SamplePoint& point,
                                     const SampleOpacity& opacity, const TrailStyle& style);

// The ribbon's width factor at fraction `t` (0 at the head, 1 at the tail) of its length.
double widthProfile(double t, double taper);

// Resamples a polyline at even spacing (at most about 400 intervals, never closer than 2.5
// points) and smooths the positions once; opacities are interpolated, not smoothed.
std::pair<std::vector<Point>, std::vector<double>> evenlySpaced(
    const std::vector<Point>& points, const std::vector<double>& opacities);

}  // namespace TrailGeometry
}  // namespace vantaro
