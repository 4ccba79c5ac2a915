// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/ribbon_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

#include "trail/trail_timing.h"

namespace vantaro {
namespace {

// Checks the geometry worked out for a trail: evenly spaced centres, their opacities and normals,
// and a profile falling from 1 at the head to 0 at the tail. Most tests send straight, evenly
// spaced samples through TrailGeometry::ribbon, so the expected values can be worked out by hand;
// index 0 is the head throughout. Positions and opacities are asked for through callbacks, which
// lets two tests record the sample indices used. Resampling and smoothing are also tested on their
// own through evenlySpaced.
TrailStyle styleWith(double taper, std::optional<double> maxDistance) {
    TrailStyle style;
    style.taper = taper;
    style.maxDistance = maxDistance;
    return style;
}

// A straight trail along +x: the head at the origin, samples `spacing` apart, all fully opaque.
std::optional<RibbonGeometry> straightRibbon(int count, double spacing, const TrailStyle& style) {
    return TrailGeometry::ribbon(
        count,
        [spacing](std::int64_t i) {
            return Point{static_cast<double>(i) * spacing, 0};
        },
        [](double) { return 1.0; }, style);
}

// Index of the centre closest to `distance` along the path from the head.
size_t indexAt(const RibbonGeometry& ribbon, double distanceFromHead) {
    // Distances are measured along the centres, not the samples. On a tie the strict comparison
    // keeps the centre nearer the head.
    const std::vector<double> d = TrailTiming::cumulativeDistances(ribbon.centers);
    size_t best = 0;
    for (size_t k = 0; k < d.size(); ++k) {
        if (std::abs(d[k] - distanceFromHead) < std::abs(d[best] - distanceFromHead)) {
            best = k;
        }
    }
    return best;
}

TEST(TrailTimingTest, CumulativeDistances) {
    EXPECT_TRUE(TrailTiming::cumulativeDistances({}).empty());
    // The first step is a 3-4-5 triangle and the second is 6 long, so the sums are 0, 5 and 11.
    const std::vector<double> d = TrailTiming::cumulativeDistances({{0, 0}, {3, 4}, {3, 10}});
    ASSERT_EQ(d.size(), 3u);
    EXPECT_DOUBLE_EQ(d[0], 0);
    EXPECT_DOUBLE_EQ(d[1], 5);
    EXPECT_DOUBLE_EQ(d[2], 11);
}

TEST(RibbonGeometryTest, NothingToDrawWithoutTwoDistinctSamples) {
    const TrailStyle style;
    EXPECT_FALSE(straightRibbon(0, 10, style));
    EXPECT_FALSE(straightRibbon(1, 10, style));
    EXPECT_FALSE(straightRibbon(5, 0, style));  // every sample at the same place
}

TEST(RibbonGeometryTest, TwoSamplesGiveThreeCentresToTheirMidpoint) {
    std::vector<double> asked;
    const auto ribbon = TrailGeometry::ribbon(
        2,
        [](std::int64_t i) {
            return Point{10.0 * static_cast<double>(i), 0};
        },
        [&](double x) {
            asked.push_back(x);
            return 1.0 - x;
        },
        styleWith(0, std::nullopt));
    ASSERT_TRUE(ribbon);
    // Curve points at 0, 5/9, 20/9 and 5 from the head, at fade indices -0.5 + u (clamped).
    ASSERT_EQ(asked.size(), 4u);
    // With u at 0, 1/3, 2/3 and 1 the indices are -0.5, -1/6, 1/6 and 0.5, and the first two clamp
    // to 0.
    EXPECT_DOUBLE_EQ(asked[0], 0.0);
    EXPECT_DOUBLE_EQ(asked[1], 0.0);
    EXPECT_NEAR(asked[2], 1.0 / 6.0, 1e-12);
    EXPECT_DOUBLE_EQ(asked[3], 0.5);
    // The curve is 5 long and is resampled every 2.5, which gives centres at 0, 2.5 and 5.
    ASSERT_EQ(ribbon->centers.size(), 3u);
    EXPECT_NEAR(ribbon->centers[0].x, 0, 1e-12);
    EXPECT_NEAR(ribbon->centers[1].x, 2.5, 1e-12);
    EXPECT_NEAR(ribbon->centers[2].x, 5, 1e-12);
    // The last centre sits at sample index 0.5, where the callback returns 1 - 0.5.
    EXPECT_DOUBLE_EQ(ribbon->opacities[2], 0.5);
    EXPECT_EQ(ribbon->normals.size(), 3u);
    EXPECT_EQ(ribbon->profile.size(), 3u);
}

TEST(RibbonGeometryTest, SubPointsPerSegmentFollowTheSampleCount) {
    // Each segment's curve is cut into sub-points, and each sub-point's opacity is asked at its
    // fractional sample index: the step between those indices is 1 / sub-points (past the
    // first segment, whose indices below 0 are clamped).
    struct Case {
        int count;
        int subPoints;
    };
    // The counts sit on both sides of each limit: three sub-points up to 48 samples, two up to
    // 128, one beyond.
    for (const Case& c :
         {Case{3, 3}, Case{48, 3}, Case{49, 2}, Case{128, 2}, Case{129, 1}, Case{400, 1}}) {
        std::set<double> asked;
        TrailGeometry::ribbon(
            c.count,
            [](std::int64_t i) {
                return Point{static_cast<double>(i) * 10, 0};
            },
            [&](double x) {
                // Leaves out the first segment, whose clamped indices would give uneven steps.
                if (x >= 0.5) {
                    asked.insert(x);
                }
                return 1.0;
            },
            TrailStyle{});
        // Starts at the widest step, that of one sub-point per segment. The set is sorted, so
        // comparing neighbours finds the smallest gap.
        double step = 1.0;
        for (auto it = std::next(asked.begin()); it != asked.end(); ++it) {
            step = std::min(step, *it - *std::prev(it));
        }
        EXPECT_NEAR(step, 1.0 / c.subPoints, 1e-9) << c.count << " samples";
    }
}

TEST(RibbonGeometryTest, ResamplingSpacingFollowsLength) {
    struct Case {
        double length;
        double spacing;
    };
    for (const Case& c : {Case{1200, 3.0}, Case{500, 2.5}}) {
        std::vector<Point> points;
        std::vector<double> opacities;
        for (int i = 0; i <= 100; ++i) {
            points.push_back({c.length * i / 100.0, 0});
            opacities.push_back(1.0);
        }
        const auto [centers, resampledOpacities] = TrailGeometry::evenlySpaced(points, opacities);
        SCOPED_TRACE(c.length);
        // 1200 / 3 + 1 = 401 centres and 500 / 2.5 + 1 = 201. The input points are 12 and 5 apart,
        // so new centres have to be placed between them.
        EXPECT_EQ(centers.size(), static_cast<size_t>(c.length / c.spacing) + 1);
        EXPECT_EQ(resampledOpacities.size(), centers.size());
        EXPECT_NEAR(centers[10].x - centers[9].x, c.spacing, 1e-9);
        // An exact comparison: the last point is kept as it is, not recomputed.
        EXPECT_EQ(centers.back(), points.back());
    }
}

TEST(RibbonGeometryTest, SmoothingMovesInnerPointsOnly) {
    const std::vector<Point> zigzag = {{0, 0}, {2.5, 2}, {5, 0}, {7.5, 2}, {10, 0}, {12.5, 2}};
    const auto [centers, opacities] =
        TrailGeometry::evenlySpaced(zigzag, std::vector<double>(6, 1.0));
    ASSERT_GE(centers.size(), 5u);
    EXPECT_EQ(centers.front(), zigzag.front());
    EXPECT_EQ(centers.back(), zigzag.back());
    // Skips both ends, which stay at y = 0 and y = 2, the very limits the inner centres must keep
    // clear of.
    for (size_t k = 1; k + 1 < centers.size(); ++k) {
        EXPECT_GT(centers[k].y, 0.0);
        EXPECT_LT(centers[k].y, 2.0);
    }
}

TEST(RibbonGeometryTest, LengthFadeOverTheLastThirtyFivePercent) {
    // The trail is about 396 long and so runs past the limit of 300. The fade covers 35% of 300,
    // which is 105, from 195 to 300; 247.5 is halfway and gives 0.5. The distances asked are
    // multiples of the 2.5 spacing, so indexAt finds a centre right there.
    const auto faded = straightRibbon(160, 2.5, styleWith(0, 300.0));
    ASSERT_TRUE(faded);
    EXPECT_NEAR(faded->opacities[indexAt(*faded, 190)], 1.0, 1e-9);
    EXPECT_NEAR(faded->opacities[indexAt(*faded, 195)], 1.0, 1e-9);
    EXPECT_NEAR(faded->opacities[indexAt(*faded, 247.5)], 0.5, 1e-9);
    EXPECT_NEAR(faded->opacities[indexAt(*faded, 300)], 0.0, 1e-9);
    EXPECT_NEAR(faded->opacities[indexAt(*faded, 350)], 0.0, 1e-9);

    const auto unfaded = straightRibbon(160, 2.5, styleWith(0, std::nullopt));
    ASSERT_TRUE(unfaded);
    EXPECT_NEAR(unfaded->opacities[indexAt(*unfaded, 350)], 1.0, 1e-9);

    // A limit of 0 is not the same as no limit: the ribbon is still returned, but faded out from
    // the head on. A NaN from dividing by the zero fade length would fail the comparison.
    const auto capped = straightRibbon(10, 2.5, styleWith(0, 0.0));
    ASSERT_TRUE(capped);
    for (double o : capped->opacities) {
        EXPECT_EQ(o, 0.0);
    }
}

TEST(RibbonGeometryTest, ProfileFollowsTaper) {
    for (double taper : {0.0, 1.0}) {
        const auto ribbon = straightRibbon(100, 2.5, styleWith(taper, std::nullopt));
        ASSERT_TRUE(ribbon);
        const std::vector<double> d = TrailTiming::cumulativeDistances(ribbon->centers);
        // The exponent is 0.6 without taper and 1.6 at full taper. Halfway along, the profile is
        // then about 0.66 or 0.33, so more taper thins the ribbon sooner.
        const double exponent = taper == 0.0 ? 0.6 : 1.6;
        for (size_t k = 0; k < d.size(); k += 7) {
            const double t = d[k] / d.back();
            EXPECT_NEAR(ribbon->profile[k], std::pow(1 - t, exponent), 1e-9) << "taper " << taper;
        }
        EXPECT_DOUBLE_EQ(ribbon->profile.front(), 1.0);
        EXPECT_DOUBLE_EQ(ribbon->profile.back(), 0.0);
    }
}

TEST(RibbonGeometryTest, StraightTrailNormalsPointUp) {
    const auto ribbon = straightRibbon(60, 4, TrailStyle{});
    ASSERT_TRUE(ribbon);
    // The sign counts as well: a normal of (0, -1) is also perpendicular to the trail but would
    // fail.
    for (const Point& n : ribbon->normals) {
        EXPECT_NEAR(n.x, 0, 1e-9);
        EXPECT_NEAR(n.y, 1, 1e-9);
    }
}

TEST(RibbonGeometryTest, CurveStopsShortOfTheOldestSample) {
    const auto ribbon =
        straightRibbon(200, 1.5, TrailStyle{});  // 192+ samples: one point per segment
    ASSERT_TRUE(ribbon);
    EXPECT_EQ(ribbon->centers.front(), (Point{0, 0}));
    // The oldest sample has index 199, so the curve ends at index 198.5, which is 297.75 from the
    // head and half a spacing short of that sample.
    EXPECT_NEAR(ribbon->centers.back().x, 198.5 * 1.5, 1e-9);  // midpoint of the last segment
}

}  // namespace
}  // namespace vantaro
