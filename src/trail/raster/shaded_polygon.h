// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <cstddef>

#include "common/point.h"

namespace vantaro {

// A polygon whose opacity runs linearly from `opacityFrom` at `from` to `opacityTo` at `to`
// (perpendicular to that line and beyond both ends), clamped to 0 ... 1. Its points are kept by
// its owner: `count` of them from `first`.
struct ShadedPolygon {
    size_t first = 0;
    size_t count = 0;
    Point from;
    Point to;
    double opacityFrom = 1.0;
    double opacityTo = 1.0;
};

}  // namespace vantaro
