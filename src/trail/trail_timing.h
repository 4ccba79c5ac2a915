#pragma once

#include <vector>

#include "common/point.h"

namespace vantaro::TrailTiming {

// Element k is the path length from points[0] to points[k]; empty for an empty input.
std::vector<double> cumulativeDistances(const std::vector<Point>& points);

}  // namespace vantaro::TrailTiming
