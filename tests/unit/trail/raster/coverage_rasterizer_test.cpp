// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/coverage_rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <span>
#include <vector>

namespace vantaro {
namespace {

constexpr int kSize = 8;

// The values the rasterizer reports for one or more polygons, added up per pixel.
struct Grid {
    std::vector<double> values = std::vector<double>(kSize * kSize, 0.0);

    void fill(const std::vector<Point>& polygon, CoverageRasterizer::Shade shade = {}) {
        CoverageRasterizer rasterizer;
        rasterizer.fill(polygon, shade, kSize, kSize,
                        [&](int y, int x, std::span<const float> row) {
                            ASSERT_TRUE(x >= 0 && x + static_cast<int>(row.size()) <= kSize &&
                                        y >= 0 && y < kSize);
                            for (const float value : row) {
                                ASSERT_GE(value, 0.0f);
                                ASSERT_LE(value, 1.0f);
                                values[static_cast<size_t>(y * kSize + x++)] += value;
                            }
                        });
    }
    double at(int x, int y) const { return values[static_cast<size_t>(y * kSize + x)]; }
    double total() const {
        double sum = 0;
        for (double v : values) {
            sum += v;
        }
        return sum;
    }
};

std::vector<Point> rectangle(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

TEST(CoverageRasterizerTest, CoverageIsTheCoveredAreaOfEachPixel) {
    struct Case {
        const char* name;
        std::vector<Point> polygon;
        std::vector<std::pair<Point, double>> expected;  // pixel -> coverage
        double total;                                    // coverage on the grid
    };
    const Case cases[] = {
        {"aligned pixel", rectangle(2, 3, 3, 4), {{{2, 3}, 1.0}, {{3, 3}, 0.0}}, 1.0},
        {"the same, wound the other way", {{2, 3}, {2, 4}, {3, 4}, {3, 3}}, {{{2, 3}, 1.0}}, 1.0},
        {"square across four pixels",
         rectangle(1.5, 1.5, 2.5, 2.5),
         {{{1, 1}, 0.25}, {{2, 1}, 0.25}, {{1, 2}, 0.25}, {{2, 2}, 0.25}},
         1.0},
        {"half a pixel on the diagonal", {{4, 4}, {5, 4}, {4, 5}}, {{{4, 4}, 0.5}}, 0.5},
        {"overhanging the top-left corner",
         rectangle(-3, -3, 2, 1),
         {{{0, 0}, 1.0}, {{1, 0}, 1.0}, {{2, 0}, 0.0}, {{0, 1}, 0.0}},
         2.0},
        {"overhanging the bottom-right corner",
         rectangle(7.5, 6, 20, 30),
         {{{7, 6}, 0.5}, {{7, 7}, 0.5}},
         1.0},
        {"wider than the grid", rectangle(-5, 2, 15, 3), {{{0, 2}, 1.0}, {{7, 2}, 1.0}}, 8.0},
        {"entirely outside", rectangle(9, 1, 12, 3), {}, 0.0},
        {"touching the right edge from outside", rectangle(8, 1, 12, 3), {}, 0.0},
        {"touching the bottom edge from outside", rectangle(1, 8, 3, 9), {}, 0.0},
        {"touching the left edge from outside", rectangle(-3, 1, 0, 3), {}, 0.0},
        {"a line has no area", {{1, 1}, {6, 6}, {1, 1}}, {}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid grid;
        grid.fill(c.polygon);
        for (const auto& [pixel, coverage] : c.expected) {
            EXPECT_NEAR(grid.at(static_cast<int>(pixel.x), static_cast<int>(pixel.y)), coverage,
                        1e-5);
        }
        EXPECT_NEAR(grid.total(), c.total, 1e-4);
    }
}

TEST(CoverageRasterizerTest, SlantedShapesCoverTheirArea) {
    // A rotated square and a circle well inside the grid: the values add up to their area, and
    // no pixel exceeds full coverage.
    std::vector<Point> diamond = {{4, 1}, {7, 4}, {4, 7}, {1, 4}};
    std::vector<Point> circle;
    for (int i = 0; i < 64; ++i) {
        const double angle = 2 * std::numbers::pi * i / 64;
        circle.push_back({4 + 2.5 * std::cos(angle), 4 + 2.5 * std::sin(angle)});
    }
    const double circleArea = 0.5 * 64 * 2.5 * 2.5 * std::sin(2 * std::numbers::pi / 64);
    for (const auto& [polygon, area] : {std::pair{diamond, 18.0}, std::pair{circle, circleArea}}) {
        Grid grid;
        grid.fill(polygon);
        EXPECT_NEAR(grid.total(), area, 1e-3);
        EXPECT_NEAR(grid.at(4, 4), 1.0, 1e-5);
        for (double v : grid.values) {
            EXPECT_LE(v, 1.0 + 1e-5);
        }
    }
}

TEST(CoverageRasterizerTest, NeighboursSharingAnEdgeLeaveNoSeam) {
    // Two halves of a slanted band meet along a diagonal edge through pixel centres and edges.
    Grid grid;
    grid.fill({{1, 1}, {5, 2}, {4, 6}, {0.5, 5}});
    grid.fill({{5, 2}, {7.5, 2.5}, {7, 7}, {4, 6}});
    Grid whole;
    whole.fill({{1, 1}, {5, 2}, {7.5, 2.5}, {7, 7}, {4, 6}, {0.5, 5}});
    for (size_t i = 0; i < grid.values.size(); ++i) {
        EXPECT_NEAR(grid.values[i], whole.values[i], 1e-5) << "pixel " << i;
    }
}

TEST(CoverageRasterizerTest, OpacityRunsAlongTheShadeAndIsClamped) {
    // Opacity 0 at x = 2 rising to 1 at x = 6 over a band covering whole pixels.
    Grid grid;
    grid.fill(rectangle(0, 2, 8, 3), {-0.5, 0.25, 0});
    EXPECT_DOUBLE_EQ(grid.at(0, 2), 0.0);  // clamped below 0: not reported
    EXPECT_DOUBLE_EQ(grid.at(1, 2), 0.0);
    EXPECT_NEAR(grid.at(2, 2), 0.125, 1e-6);  // the pixel centre 2.5
    EXPECT_NEAR(grid.at(4, 2), 0.625, 1e-6);
    EXPECT_NEAR(grid.at(7, 2), 1.0, 1e-6);  // clamped at 1
    EXPECT_DOUBLE_EQ(grid.at(4, 1), 0.0);
}

TEST(CoverageRasterizerTest, PolygonsAcrossTheEdgesStayOnTheGrid) {
    // Random slanted shapes reaching past every side: no pixel outside the grid is touched (the
    // sanitizer build checks the memory too) and no pixel gets more than full coverage.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-3.3, kSize + 3.3);
    for (int round = 0; round < 2000; ++round) {
        std::vector<Point> polygon;
        for (int i = 0; i < 4; ++i) {
            polygon.push_back({coordinate(random), coordinate(random)});
        }
        Grid grid;
        grid.fill(polygon);
        for (double v : grid.values) {
            ASSERT_LE(v, 2.0 + 1e-4);  // a self-crossing quad may cover a pixel twice
        }
    }
}

TEST(CoverageRasterizerTest, AbsurdPointsFillNothing) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double bad : {inf, -inf, nan, 1e308, -1e12}) {
        SCOPED_TRACE(bad);
        Grid grid;
        grid.fill({{1, 1}, {bad, 2}, {3, 6}});
        grid.fill({{1, 1}, {5, 2}, {3, bad}});
        EXPECT_EQ(grid.total(), 0.0);
    }
}

}  // namespace
}  // namespace vantaro
