// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/ribbon_reach.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "trail/make_trail_style.h"
#include "trail/ribbon_geometry.h"
#include "trail/spark.h"
#include "trail/trail_renderer.h"

namespace vantaro {
namespace {

// The farthest lit pixel from y = 150 over the middle half of a 400 x 300 image holding a
// straight ribbon along y = 150 at `opacity` (y up, as the trail draws).
double farthestLit(const TrailStyle& style, double opacity) {
    RibbonGeometry ribbon;
    for (double x = 0; x <= 400; x += 2.5) {
        ribbon.centers.push_back({x, 150});
        ribbon.opacities.push_back(opacity);
        ribbon.normals.push_back({0, 1});
        ribbon.profile.push_back(1.0);
    }
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(0, 300);
    painter.scale(1, -1);
    TrailRenderer::draw(painter, ribbon, std::nullopt, 0, {}, style);
    painter.end();
    double farthest = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 100; x < 300; ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                farthest = std::max(farthest, std::abs(y + 0.5 - 150) + 0.5);
            }
        }
    }
    return farthest;
}

TEST(RibbonReachTest, TheReachIsWhereTheRibbonStopsLightingPixels) {
    MemorySettingsStore store;
    AppState state(store);
    struct Case {
        const char* name;
        bool highContrast;
        double glowSize;
    };
    for (const Case& c :
         {Case{"glow", false, 28}, Case{"wide glow", false, 40}, Case{"ink", true, 28}}) {
        state.setHighContrast(c.highContrast);
        state.setGlowSize(c.glowSize);
        const TrailStyle style = makeTrailStyle(state);
        const RibbonReach reach(style);
        EXPECT_TRUE(reach.isFor(style));
        double last = reach.at(1);
        for (const double opacity : {1.0, 0.6, 0.3, 0.1, 0.02}) {
            // Where a glow worked out at reduced resolution ends depends a little on where the
            // ribbon lies on the working pixels: within a couple of points, the last of which
            // hold the faintest step of alpha.
            const double lit = farthestLit(style, opacity);
            EXPECT_GE(reach.at(opacity), lit - 2) << c.name << " at " << opacity;
            EXPECT_LE(reach.at(opacity), lit + 8) << c.name << " at " << opacity;
            EXPECT_LE(reach.at(opacity), last);
            last = reach.at(opacity);
        }
    }
}

TEST(RibbonReachTest, AlongAPathTheReachFollowsTheFadingTrail) {
    MemorySettingsStore store;
    AppState state(store);
    const TrailStyle style = makeTrailStyle(state);
    const RibbonReach reach(style);
    std::vector<Point> path;
    std::vector<double> opacities;
    for (int i = 0; i <= 100; ++i) {
        path.push_back({3.0 * i, 0});
        opacities.push_back(1.0 - i / 100.0);
    }
    const std::vector<double> radii = reach.along(path, opacities);
    ASSERT_EQ(radii.size(), path.size());
    // Never beyond the full reach, shrinking towards the faded, narrowing tail.
    for (double r : radii) {
        EXPECT_LE(r, reach.at(1) + 2);
    }
    EXPECT_GT(radii[20], radii[90]);
    // A ribbon too faint to light a pixel reaches nowhere, nor does a faded stretch of path.
    EXPECT_EQ(farthestLit(style, 1e-4), 0);
    EXPECT_EQ(reach.at(1e-4), 0);
    std::vector<double> faded = opacities;
    std::fill(faded.begin() + 50, faded.end(), 0.0);
    EXPECT_EQ(reach.along(path, faded).back(), 0);
    EXPECT_GT(reach.along(path, faded)[50], 0);
    // A lone point reaches as far as a ribbon of its opacity.
    EXPECT_EQ(reach.along(std::vector<Point>{{5, 5}}, std::vector<double>{1.0}).front(),
              reach.at(1));
}

TEST(RibbonReachTest, ASparkLightsNothingBeyondItsReachAtItsLife) {
    MemorySettingsStore store;
    AppState state(store);
    for (const bool highContrast : {false, true}) {
        state.setHighContrast(highContrast);
        const TrailStyle style = makeTrailStyle(state);
        const RibbonReach reach(style);
        double last = reach.spark(1);
        for (const double life : {1.0, 0.7, 0.3, 0.1, 0.02}) {
            for (const Point at : {Point{100, 80}, Point{100.3, 80.7}, Point{57.5, 120.2}}) {
                QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                {
                    QPainter painter(&image);
                    painter.translate(0, 200);
                    painter.scale(1, -1);
                    const Spark spark{at, {0, 0}, life};
                    TrailRenderer::draw(painter, std::nullopt, std::nullopt, 0,
                                        std::span(&spark, 1), style);
                }
                // The farthest lit pixel's far corner, y up.
                double farthest = 0;
                for (int y = 0; y < 200; ++y) {
                    for (int x = 0; x < 200; ++x) {
                        if (qAlpha(image.pixel(x, y)) != 0) {
                            farthest = std::max(
                                farthest, distance(at, {x + 0.5, 199.5 - y}) + std::sqrt(0.5));
                        }
                    }
                }
                EXPECT_LE(farthest, reach.spark(life)) << life << " at " << at.x << "," << at.y;
                EXPECT_GE(farthest, reach.spark(life) - 4) << life;
            }
            EXPECT_LE(reach.spark(life), last);
            last = reach.spark(life);
        }
        EXPECT_EQ(reach.spark(1e-4), 0);
    }
}

}  // namespace
}  // namespace vantaro
