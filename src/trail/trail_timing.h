// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <cstdint>
#include <vector>

#include "common/point.h"

namespace vantaro::TrailTiming {

// Element k is the path length from points[0] to points[k]; empty for an empty input.
std::vector<double> cumulativeDistances(const std::vector<Point>& points);

// Whole number of display refreshes per trail frame, keeping frames near 90 per second: every
// refresh at 60 or 90 Hz, every second one at 120 and 144 Hz, every third at 240 Hz. A period
// that is not a positive finite number gives 1.
std::int64_t refreshStride(double period);

}  // namespace vantaro::TrailTiming
