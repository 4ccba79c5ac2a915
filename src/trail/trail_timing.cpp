// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/trail_timing.h"

#include <algorithm>
#include <cmath>

namespace vantaro::TrailTiming {

std::vector<double> cumulativeDistances(const std::vector<Point>& points) {
    std::vector<double> result;
    result.reserve(points.size());
    double acc = 0.0;
    for (size_t k = 0; k < points.size(); ++k) {
        if (k > 0) {
            acc += distance(points[k - 1], points[k]);
        }
        result.push_back(acc);
    }
    return result;
}

std::int64_t refreshStride(double period) {
    if (!(std::isfinite(period) && period > 0))
        return 1;
    // The 0.001 keeps a 90 Hz display (1 / (period x 90) = 1 up to rounding) at every refresh.
    return std::max<std::int64_t>(1, std::int64_t(std::ceil(1.0 / (period * 90.0) - 0.001)));
}

}  // namespace vantaro::TrailTiming
