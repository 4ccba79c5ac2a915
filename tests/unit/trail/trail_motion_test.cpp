// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/trail_motion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "trail/trail_style.h"

namespace vantaro {
namespace {

class MiddleRandom final : public SparkRandom {
public:
    std::uint64_t next() override { return kMaximum / 2; }
};

double pathLength(const PointHistory& history) {
    double length = 0;
    for (std::int64_t i = 1; i < history.count(); ++i)
        length += distance(history.point(i - 1), history.point(i));
    return length;
}

class TrailMotionTest : public ::testing::Test {
protected:
    void step(Point pointer, double at, bool inside = true) {
        motion.step(pointer, inside, at, settings, random);
    }

    TrailMotion motion{{0, 0}, true};
    TrailMotion::Settings settings{0.3, 0.5, 10, false, false};
    MiddleRandom random;
};

TEST_F(TrailMotionTest, TheHeadEasesByTheSmoothingPerSixtiethOfASecondWithStepsCapped) {
    struct Case {
        double smoothness;
        double gap;  // seconds since the last frame
        bool restarted;
        double head;  // x the head reaches from 0 towards 100
    };
    for (const Case& c : {Case{0.3, 1.0 / 60, false, 30}, Case{0.3, 1.0 / 30, false, 51},
                          Case{0.5, 1.0 / 120, false, 100 * (1 - std::sqrt(0.5))},
                          // A stall longer than a 15th of a second counts as one.
                          Case{0.3, 0.5, false, 100 * (1 - std::pow(0.7, 4))},
                          // The first frame of a restarted loop is a 60th of a second.
                          Case{0.3, 0.5, true, 30}, Case{1.0, 1.0 / 60, false, 100}}) {
        TrailMotion m{{0, 0}, true};
        settings.smoothness = c.smoothness;
        m.step({0, 0}, true, 10, settings, random);
        if (c.restarted)
            m.restartClock();
        m.step({100, 0}, true, 10 + c.gap, settings, random);
        ASSERT_GT(m.history().count(), 0);
        EXPECT_NEAR(m.history().point(0).x, c.head, 1e-9)
            << c.smoothness << " " << c.gap << " " << c.restarted;
    }
}

TEST_F(TrailMotionTest, AStrokeLiftsTheLengthCapUntilShortlyAfterItAndKeepsItsPoints) {
    settings.smoothness = 1;
    settings.linger = 0.2;
    settings.strokeActive = true;
    double t = 10;
    for (int i = 0; i <= 40; ++i, t += 1.0 / 60)
        step({10.0 * i, 0}, t);
    const double cap = TrailStyle::lengthCap(settings.trailLength);
    EXPECT_GT(pathLength(motion.history()), 3 * cap);

    // The stroke has ended: its points outlive the linger, uncapped for 1.6 s.
    settings.strokeActive = false;
    step({400, 1}, t + 1.0);
    EXPECT_GT(pathLength(motion.history()), 3 * cap);
    step({400, 2}, t + 1.7);
    EXPECT_LE(pathLength(motion.history()), cap + 1);
}

TEST_F(TrailMotionTest, WithoutAStrokeTheTrailIsCappedAndFadesAfterTheLinger) {
    settings.smoothness = 1;
    settings.linger = 0.2;
    double t = 10;
    for (int i = 0; i <= 40; ++i, t += 1.0 / 60)
        step({10.0 * i, 0}, t);
    EXPECT_LE(pathLength(motion.history()), TrailStyle::lengthCap(settings.trailLength) + 1);
    step({400, 0}, t + 0.3);
    EXPECT_TRUE(motion.isEmpty());
}

TEST_F(TrailMotionTest, APointerComingOntoTheScreenStartsAFreshTrail) {
    double t = 10;
    for (int i = 0; i <= 10; ++i, t += 1.0 / 60)
        step({100.0 + 10 * i, 100}, t);
    // A jump within the screen draws across.
    step({300, 300}, t);
    t += 1.0 / 60;
    EXPECT_GT(motion.history().count(), 2);

    step({-50, 300}, t, false);
    t += 1.0 / 60;
    step({500, 300}, t);
    ASSERT_EQ(motion.history().count(), 1);
    EXPECT_EQ(motion.history().point(0), (Point{500, 300}));
}

TEST_F(TrailMotionTest, MovementIsHalfAPointOrMoreOnTheScreenOrComingOntoIt) {
    EXPECT_FALSE(motion.isMovement({0.3, 0.3}, true));
    EXPECT_TRUE(motion.isMovement({0.5, 0}, true));
    EXPECT_FALSE(motion.isMovement({-10, 0}, false));
    // Back on the screen, a tiny distance from where it left is movement.
    EXPECT_TRUE(motion.isMovement({0, 0}, true));
}

}  // namespace
}  // namespace vantaro
