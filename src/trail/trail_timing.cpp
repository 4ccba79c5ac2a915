#include "trail/trail_timing.h"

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

}  // namespace vantaro::TrailTiming
