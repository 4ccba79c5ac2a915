// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "common/point.h"

namespace vantaro {

// How to draw a letter stroke, laid out on a square tile: the stroke's path, the point it
// starts from and an arrowhead at its end, along its last stretch.
struct LetterGuide {
    std::vector<Point> path;
    Point start;
    std::array<Point, 3> arrowhead;  // the tip (the stroke's end), then the two barbs

    // `stroke` (x right, y down) scaled alike on both axes to fill the square at `origin` of
    // side `size`, less `margin` on every side, and centred in it; the arrowhead is
    // `arrowLength` long and points the way the last `arrowLength` of path goes. Nothing for a
    // stroke without length or with coordinates that are not finite.
    static std::optional<LetterGuide> fit(std::span<const Point> stroke, Point origin, double size,
                                          double margin, double arrowLength);
};

}  // namespace vantaro
