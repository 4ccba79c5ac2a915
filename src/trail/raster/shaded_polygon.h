// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <vector>

#include "common/point.h"

namespace vantaro {

// A polygon whose opacity runs linearly from `opacityFrom` at `from` to `opacityTo` at `to`
// (perpendicular to that line and beyond both ends), clamped to 0 ... 1.
struct ShadedPolygon {
    std::vector<Point> points;
    Point from;
    Point to;
    double opacityFrom = 1.0;
    double opacityTo = 1.0;
};

}  // namespace vantaro
