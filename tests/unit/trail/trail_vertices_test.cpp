// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/trail_vertices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "trail/make_trail_style.h"
#include "trail/point_history.h"

namespace vantaro {
namespace {

// Builds trail frames with known geometry and checks the flat triangle list that TrailVertices
// makes of them. Each test gets a style from default settings, lays samples on a horizontal line
// at y = 100, and passes the frame and a device scale to build(). It then reads vertices() and
// colors(), where a vertex's kind ties the two together. Because the line is straight, the
// expected pixel positions follow from the head and the scale alone.
TrailStyle defaultStyle() {
    MemorySettingsStore store;
    const AppState state(store);
    return makeTrailStyle(state);
}

// A frame of `n` samples along a line from (x0, 100) 5 points apart, all fresh.
TrailFrame lineFrame(int n, double x0 = 100, double step = 5) {
    PointHistory history;
    // Each sample goes in as the newest, so index 0 is the last one inserted: with 40 samples the
    // line starts at x = 100 and the head is at 295.
    for (int k = 0; k < n; ++k)
        history.insertNewest({x0 + step * k, 100}, 0, 10);
    TrailFrame frame;
    frame.style = defaultStyle();
    frame.ribbon = TrailGeometry::ribbon(
        history.count(), [&history](std::int64_t i) { return history.point(i); },
        [&history](double x) { return history.opacity(x, 0); }, frame.style);
    // Without samples there is no point 0 to read, so the head stays unset.
    if (history.count() > 0) {
        frame.head = history.point(0);
        frame.headOpacity = 1;
    }
    return frame;
}

TEST(TrailVerticesTest, TrianglesInDevicePixelsWithinTheGlowsReach) {
    for (const double scale : {1.0, 1.5, 2.0}) {
        const TrailFrame frame = lineFrame(40);
        TrailVertices v;
        v.build(frame, scale);
        ASSERT_FALSE(v.vertices().empty());
        EXPECT_EQ(v.vertices().size() % 3, 0u);
        ASSERT_LE(v.colors().size(), size_t(TrailVertices::kColors));
        // The outset is in points, while vertices are in device pixels.
        const double reach =
            TrailStyle::effectOutset(frame.style.baseWidth, frame.style.glowSize) * scale;
        const Point head = *frame.head;
        for (const TrailVertices::Vertex& p : v.vertices()) {
            EXPECT_GE(p.x, (100 - 1) * scale - reach) << scale;
            EXPECT_LE(p.x, (head.x + 1) * scale + reach) << scale;
            EXPECT_LE(std::abs(p.y - 100 * scale), reach) << scale;
            // The kind is a mode plus a colour index: the remainder by kColors gives the index,
            // and the integer division drops it to leave the mode. This works only while there are
            // at most kColors colours.
            const int kind = int(p.kind);
            EXPECT_LT(kind % TrailVertices::kColors, int(v.colors().size()));
            const int mode = kind / TrailVertices::kColors * TrailVertices::kColors;
            EXPECT_TRUE(mode == TrailVertices::kDot || mode == TrailVertices::kCone ||
                        mode == TrailVertices::kRibbon);
            // Along a ribbon: 0 at the head, behind it below, ahead of it only round the head.
            if (mode == TrailVertices::kRibbon && p.along > 0) {
                // With the head at 295 and scale 2, a vertex 4 pixels ahead must be at x = 594.
                EXPECT_NEAR(p.x, head.x * scale + p.along, 1e-3 * scale);
            }
        }
    }
}

TEST(TrailVerticesTest, RibbonPiecesStopOnlyWhereTheirGlowAddsNothing) {
    for (const double scale : {1.0, 2.0}) {
        const TrailFrame frame = lineFrame(80);  // its tail tapers to a thin line
        TrailVertices v;
        v.build(frame, scale);
        int shortened = 0;
        for (const TrailVertices::Vertex& p : v.vertices()) {
            const int kind = int(p.kind);
            // A sigma of zero would divide by zero below, and NaN fails this test too.
            if (kind / TrailVertices::kColors * TrailVertices::kColors != TrailVertices::kRibbon ||
                !(p.glowSigma > 0) || p.along > 0) {
                continue;
            }
            // The glow at the piece's edge, as the shader works it out, in 8-bit steps of the
            // colour's brightest channel (the neon style adds).
            const Rgba& c = v.colors()[size_t(kind % TrailVertices::kColors)];
            // Scales pixel distances for erf, which gives a strip blurred by a Gaussian. With half
            // width 2, sigma 2 and across 6, the glow is about 0.023, or 5.8 steps of 255 at full
            // brightness: too much to stop there. The full reach at scale 1 would be 9.
            const double k = 1 / (p.glowSigma * std::sqrt(2.0));
            const double across = std::abs(p.across);
            const double glow =
                0.5 * (std::erf((p.halfWidth - across) * k) + std::erf((p.halfWidth + across) * k));
            const double full = p.halfWidth + 1.5 * 2 * p.glowSigma + scale;  // 1.5 blur + 1 point
            if (across < full - 1e-3) {
                ++shortened;
                // Less than half a step rounds to zero in 8 bits.
                EXPECT_LT(glow * p.opacity * std::max({c.r, c.g, c.b}) * c.a * 255, 0.5)
                    << scale << " " << across << " of " << full;
            }
        }
        // Without a shortened piece the check above would never have run.
        EXPECT_GT(shortened, 0) << scale;
    }
}

TEST(TrailVerticesTest, HostileFramesGiveNothing) {
    struct Case {
        const char* name;
        TrailFrame frame;
        double scale;
    };
    TrailFrame nanHead = lineFrame(10);
    nanHead.head = Point{NAN, 5};
    TrailFrame nanRibbon = lineFrame(10);
    // One bad centre must empty the whole result, including the bloom at the valid head.
    nanRibbon.ribbon->centers[3].y = NAN;
    TrailFrame empty;
    empty.style = defaultStyle();
    const Case cases[] = {{"empty", empty, 1},
                          {"NaN head", nanHead, 1},
                          {"NaN centre", nanRibbon, 1},
                          {"zero scale", lineFrame(10), 0},
                          {"NaN scale", lineFrame(10), NAN},
                          {"negative scale", lineFrame(10), -2}};
    for (const Case& c : cases) {
        TrailVertices v;
        v.build(lineFrame(10), 1);  // what an earlier frame left goes
        v.build(c.frame, c.scale);
        EXPECT_TRUE(v.vertices().empty()) << c.name;
    }
    // One sample is no ribbon: the bloom alone, one square.
    TrailVertices v;
    v.build(lineFrame(1), 1);
    // Two triangles of three vertices each, with no corners shared.
    EXPECT_EQ(v.vertices().size(), 6u);
}

TEST(TrailVerticesTest, AHugeTrailStaysFinite) {
    TrailVertices v;
    // Neighbouring samples lie 20,000 device pixels apart, starting at x = -2,000,000.
    v.build(lineFrame(int(PointHistory::kWorkingCapacity), -1e6, 1e4), 2);
    ASSERT_FALSE(v.vertices().empty());
    for (const TrailVertices::Vertex& p : v.vertices())
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.along));
}

}  // namespace
}  // namespace vantaro
