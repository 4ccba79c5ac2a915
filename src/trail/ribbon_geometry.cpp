// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/ribbon_geometry.h"

#include <algorithm>
#include <cmath>

#include "trail/trail_timing.h"

namespace vantaro::TrailGeometry {

namespace {

// 1 - smoothstep(v) for v already in 0 ... 1.
double fadeOut(double v) {
    // Both ends are flat, so the fade starts and stops without a visible edge; v = 0.5 gives 1 - 2
    // * 0.25 = 0.5.
    return 1.0 - (3.0 - 2.0 * v) * v * v;
}

}  // namespace

// Works in stages: samples become a curve of sub-points, evenlySpaced() resamples and smooths it,
// then the length fade, normals and width profile are worked out on the resampled points. Centres
// and opacities are pushed or skipped together throughout, which keeps the arrays the same length.
std::optional<RibbonGeometry> ribbon(std::int64_t count, const SamplePoint& point,
                                     const SampleOpacity& opacity, const TrailStyle& style) {
    const std::int64_t segments = count - 1;
    if (segments <= 0) {
        return std::nullopt;
    }
    // Dense trails need fewer sub-points per segment.
    const int subdivisions = count < 49 ? 3 : (count < 129 ? 2 : 1);

    std::vector<Point> collected;
    std::vector<double> collectedOpacities;
    // An upper bound, as near-duplicate sub-points are dropped below.
    const size_t capacity = static_cast<size_t>(segments) * (subdivisions + 1);
    collected.reserve(capacity);
    collectedOpacities.reserve(capacity);
    // A quadratic Bezier per sample, through the midpoints of its segments, with the sample as
    // control point: the curve starts at the newest sample and ends at the last midpoint.
    Point previous = point(0);
    Point current = previous;
    for (std::int64_t i = 0; i < segments; ++i) {
        const Point next = point(i + 1);
        // With samples A, B, C the first piece runs from A to the middle of AB, and the second
        // from there to the middle of BC, pulled towards B. Sharing the midpoints is what makes
        // the pieces join smoothly.
        const Point start = i == 0 ? current : (previous + current) * 0.5;
        const Point end = (current + next) * 0.5;
        for (int j = 0; j <= subdivisions; ++j) {
            const double u = static_cast<double>(j) / subdivisions;
            const Point c =
                start * ((1 - u) * (1 - u)) + current * (2 * (1 - u) * u) + end * (u * u);
            // Each piece begins where the last one ended, so its first sub-point (u = 0) is
            // normally dropped here.
            if (!collected.empty()) {
                // Closer than 0.01 to the previous point (compared squared: no root needed).
                const Point d = c - collected.back();
                if (d.x * d.x + d.y * d.y < 1e-4) {
                    continue;
                }
            }
            collected.push_back(c);
            // Piece i spans sample indices i - 0.5 to i + 0.5: i = 2 with u = 0.5 asks for the
            // fade at 2.0. The first piece would start at -0.5, hence the clamp to 0.
            collectedOpacities.push_back(opacity(std::max(0.0, static_cast<double>(i) - 0.5 + u)));
        }
        previous = current;
        current = next;
    }
    // Samples that all lie on one spot leave a single point, which has no direction to stroke
    // along.
    if (collected.size() < 2) {
        return std::nullopt;
    }

    RibbonGeometry geometry;
    std::tie(geometry.centers, geometry.opacities) = evenlySpaced(collected, collectedOpacities);
    const std::vector<Point>& centers = geometry.centers;
    const size_t n = centers.size();
    if (n < 2) {
        return std::nullopt;
    }
    const std::vector<double> distances = TrailTiming::cumulativeDistances(centers);
    const double total = distances.back();
    if (total <= 0) {
        return std::nullopt;
    }

    // The last 35 % of the permitted length fades out; anything beyond it is invisible.
    if (style.maxDistance) {
        // A limit of 100 gives a fade length of 35 starting at 65, so a point 82.5 along has v =
        // 0.5 and keeps half its opacity. A limit of 0 or less makes all points invisible, but the
        // ribbon is still returned.
        const double limit = *style.maxDistance;
        const double fadeLength = std::max(0.001, 0.35 * limit);
        const double fadeStart = limit - fadeLength;
        for (size_t j = 0; j < n; ++j) {
            if (limit > 0) {
                const double v = std::clamp((distances[j] - fadeStart) / fadeLength, 0.0, 1.0);
                geometry.opacities[j] *= fadeOut(v);
            } else {
                geometry.opacities[j] = 0.0;
            }
        }
    }

    geometry.normals.reserve(n);
    geometry.profile.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        // The tangent runs between the two neighbours; the head and the tail have only one, so
        // they use the point itself as the other end.
        const Point from = centers[k == 0 ? 0 : k - 1];
        const Point to = centers[k == 0 ? 1 : std::min(k + 1, n - 1)];
        const Point d = to - from;
        // The floor keeps the division finite when both neighbours fall on the same spot.
        const double length = std::max(0.001, distance(from, to));
        geometry.normals.push_back({-d.y / length, d.x / length});
        const double t = distances[k] / total;
        geometry.profile.push_back(widthProfile(t, style.taper));
    }
    return geometry;
}

// Falls to 0 at the tail whatever the taper, and the max() stops a taper above 1 from turning the
// width negative. `t` must not exceed 1, as a negative base with this exponent gives NaN.
double widthProfile(double t, double taper) {
    return std::max(0.0, 1.0 - taper * t) * std::pow(1.0 - t, 0.6);
}

std::pair<std::vector<Point>, std::vector<double>> evenlySpaced(
    const std::vector<Point>& points, const std::vector<double>& opacities) {
    const std::vector<double> distances = TrailTiming::cumulativeDistances(points);
    // Also catches empty and single-point input, so at least two points exist from here on.
    if (distances.empty() || distances.back() <= 0) {
        return {points, opacities};
    }
    const double total = distances.back();
    // A length of 2000 is cut every 5 points into 400 intervals; below 1000 the 2.5 minimum takes
    // over, so 500 gives 200 intervals.
    const double spacing = std::max(total / 400.0, 2.5);
    const size_t last = points.size() - 1;

    std::vector<Point> resampled;
    std::vector<double> resampledOpacities;
    const size_t capacity = static_cast<size_t>(total / spacing) + 2;
    resampled.reserve(capacity);
    resampledOpacities.reserve(capacity);
    size_t i = 0;
    for (size_t step = 0;; ++step) {
        // Multiplied out instead of summed up, so that rounding errors do not build up along the
        // path.
        const double a = static_cast<double>(step) * spacing;
        if (a >= total) {
            break;
        }
        // `a` only grows, so `i` never has to go back and the whole walk is linear. Stopping at
        // last - 1 keeps i + 1 a valid index.
        while (i + 1 < last && a > distances[i + 1]) {
            ++i;
        }
        const double span = distances[i + 1] - distances[i];
        const double f = span > 0 ? (a - distances[i]) / span : 0.0;
        resampled.push_back(points[i] + (points[i + 1] - points[i]) * f);
        resampledOpacities.push_back(opacities[i] + (opacities[i + 1] - opacities[i]) * f);
    }
    // The loop stops short of the end, so the true tail is added here; the final interval may be
    // shorter than the others.
    resampled.push_back(points[last]);
    resampledOpacities.push_back(opacities[last]);

    const size_t n = resampled.size();
    if (n < 5) {
        return {std::move(resampled), std::move(resampledOpacities)};
    }
    // One pass of a binomial filter, reading only unsmoothed positions; the ends stay put.
    std::vector<Point> smoothed(resampled);
    for (size_t k = 1; k + 1 < n; ++k) {
        const Point* p = resampled.data();
        // The five-point weights 1, 4, 6, 4, 1 would read past the array next to the ends, so
        // those two points use 1, 2, 1.
        if (k == 1 || k == n - 2) {
            smoothed[k] = (p[k - 1] + p[k] * 2.0 + p[k + 1]) * 0.25;
        } else {
            smoothed[k] =
                (p[k - 2] + p[k - 1] * 4.0 + p[k] * 6.0 + p[k + 1] * 4.0 + p[k + 2]) * (1.0 / 16.0);
        }
    }
    return {std::move(smoothed), std::move(resampledOpacities)};
}

}  // namespace vantaro::TrailGeometry
