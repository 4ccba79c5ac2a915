// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <array>
#include <span>
#include <vector>

#include "common/point.h"

#include "trail/trail_style.h"

namespace vantaro {

// How far a style's ribbon lights pixels beside its centre line, by the ribbon's opacity, and how
// far its sparks light pixels, by their life: measured once per style by drawing straight
// ribbons and single sparks with the renderer and finding their last lit pixel, so that
// repainting can stop where the glow has faded to nothing.
class RibbonReach {
public:
    explicit RibbonReach(const TrailStyle& style);

    // Whether the reach was measured for a style that draws the ribbon the same way.
    bool isFor(const TrailStyle& style) const;

    // Points from the centre line to the farthest lit pixel of a ribbon at `opacity`,
    // interpolated between the opacities measured (1, 1/2, 1/4, ... 1/2048), a point of rounding
    // and one for the interpolation included; 0 at an opacity so faint that the ribbon lights
    // nothing.
    double at(double opacity) const;

    // The reach of each point of a path through the trail's points with their opacities. The
    // glow beside a point comes from the ribbon around it: as far as a straight ribbon whose
    // opacity is the path's opacity times its tapering width, blurred along the path (by a third
    // of the widest reach, the widest glow's deviation), reaches, and two points more for the
    // smoothed curve between the points.
    std::vector<double> along(std::span<const Point> points,
                              std::span<const double> opacities) const;

    // Points from a spark's position to the farthest pixel it lights at `life` (its opacity),
    // rounding included; 0 when it lights none.
    double spark(double life) const;

private:
    static constexpr int kLevels = 12;

    void measureSparks();

    TrailStyle style_;
    std::array<double, kLevels> reach_{};       // at opacity 1, 1/2, 1/4, ...; 0: nothing lit
    std::array<double, kLevels> sparkReach_{};  // at life 1, 1/2, 1/4, ...; 0: nothing lit
};

}  // namespace vantaro
