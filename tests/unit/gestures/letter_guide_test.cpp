// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "gestures/letter_guide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "gestures/gesture_recognizer.h"

namespace vantaro {
namespace {

void expectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// The direction from the tip back between the barbs, and the barbs' angle to it, in degrees.
double barbAngle(const LetterGuide& guide, int barb) {
    const Point tip = guide.arrowhead[0];
    const Point b = guide.arrowhead[barb] - tip;
    return std::atan2(b.y, b.x) * 180 / std::numbers::pi;
}

TEST(LetterGuideTest, StrokeFillsTheTileCentredWithStartAndArrowhead) {
    // An L 0.8 wide and 1 tall in a 100-point tile at (10, 20) with a 10-point margin: 80
    // points tall, 64 wide, 8 points in from each side of the 80-point room.
    const Stroke l{{0, 0}, {0, 1}, {0.8, 1}};
    const auto guide = LetterGuide::fit(l, {10, 20}, 100, 10, 12);
    ASSERT_TRUE(guide.has_value());
    ASSERT_EQ(guide->path.size(), 3u);
    expectNear(guide->path[0], {28, 30});
    expectNear(guide->path[1], {28, 110});
    expectNear(guide->path[2], {92, 110});
    expectNear(guide->start, {28, 30});
    // Pointing right: both barbs 12 points long, 28° above and below the way back.
    expectNear(guide->arrowhead[0], {92, 110});
    for (int barb : {1, 2}) {
        EXPECT_NEAR(distance(guide->arrowhead[barb], guide->arrowhead[0]), 12, 1e-9);
        EXPECT_NEAR(std::abs(barbAngle(*guide, barb)), 180 - 28, 1e-9);
    }
    EXPECT_NE(guide->arrowhead[1], guide->arrowhead[2]);

    // A wide stroke is centred vertically instead, and a tiny one scaled up alike.
    const auto wide = LetterGuide::fit(Stroke{{5, 5}, {5.002, 5.001}}, {0, 0}, 100, 0, 10);
    ASSERT_TRUE(wide.has_value());
    expectNear(wide->path[0], {0, 25});
    expectNear(wide->path[1], {100, 75});
}

TEST(LetterGuideTest, ArrowFollowsTheLastStretchNotATinyLastStep) {
    const struct {
        const char* name;
        Stroke stroke;
        double degrees;  // of the way back from the tip, between the barbs
    } cases[] = {
        {"ends going right", {{0, 0}, {1, 0}}, 180},
        {"ends going down", {{0, 0}, {0, 1}}, -90},
        // The 10-point shaft takes in 0.1 points of hook and 9.9 of the line: atan(0.1 / 9.9).
        {"a hook of 1/1000 at the end", {{0, 0}, {1, 0}, {1, 0.001}}, -179.4213},
        {"comes straight back", {{0, 0}, {1, 0}, {0, 0}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto guide = LetterGuide::fit(c.stroke, {0, 0}, 100, 0, 10);
        ASSERT_TRUE(guide.has_value());
        const Point mid = (guide->arrowhead[1] + guide->arrowhead[2]) * 0.5 - guide->arrowhead[0];
        const double radians = c.degrees * std::numbers::pi / 180;
        const double length = std::hypot(mid.x, mid.y);
        EXPECT_NEAR(mid.x / length, std::cos(radians), 1e-4);
        EXPECT_NEAR(mid.y / length, std::sin(radians), 1e-4);
    }
}

TEST(LetterGuideTest, NoGuideWithoutAPathToShow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Stroke> strokes = {
        {},
        {{1, 1}},
        {{2, 2}, {2, 2}},
        {{0, 0}, {nan, 1}},
        {{0, 0}, {1, inf}},
        {{0, 0}, {std::numeric_limits<double>::denorm_min(), 0}},
    };
    for (const Stroke& stroke : strokes) {
        EXPECT_FALSE(LetterGuide::fit(stroke, {0, 0}, 100, 10, 10).has_value());
    }
    EXPECT_FALSE(LetterGuide::fit(Stroke{{0, 0}, {1, 1}}, {0, 0}, 20, 10, 10).has_value());
}

TEST(LetterGuideTest, EveryBuiltInLetterFitsInsideTheMargin) {
    for (const auto& [letter, strokes] : GestureRecognizer::builtInStrokes()) {
        SCOPED_TRACE(letter);
        const auto guide = LetterGuide::fit(strokes.front(), {0, 0}, 92, 14, 9);
        ASSERT_TRUE(guide.has_value());
        for (const Point& p : guide->path) {
            EXPECT_GE(p.x, 14 - 1e-9);
            EXPECT_LE(p.x, 78 + 1e-9);
            EXPECT_GE(p.y, 14 - 1e-9);
            EXPECT_LE(p.y, 78 + 1e-9);
        }
    }
}

}  // namespace
}  // namespace vantaro
