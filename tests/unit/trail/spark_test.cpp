// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/spark.h"

#include <gtest/gtest.h>

#include <set>

#include <deque>

namespace vantaro {
namespace {

// Hands out the given draws in order, then the middle of the range (no scatter).
class FixedRandom final : public SparkRandom {
public:
    // With no argument each draw is the middle one, so a test gets velocities that come from the
    // head's movement alone.
    explicit FixedRandom(std::deque<std::uint64_t> draws = {}) : draws_(std::move(draws)) {}
    std::uint64_t next() override {
        if (draws_.empty()) {
            return kMaximum / 2;
        }
        const std::uint64_t v = draws_.front();
        draws_.pop_front();
        return v;
    }

private:
    std::deque<std::uint64_t> draws_;
};

TEST(SparkTest, ScatterCoversTheClosedRange) {
    EXPECT_DOUBLE_EQ(Sparks::scatter(0), -1.5);
    // The draw maps linearly onto -1.5 to 1.5. Around 0.0 the tolerance of EXPECT_DOUBLE_EQ is
    // next to nothing, so the middle draw has to cancel out practically exactly.
    EXPECT_DOUBLE_EQ(Sparks::scatter(SparkRandom::kMaximum / 2), 0.0);
    EXPECT_DOUBLE_EQ(Sparks::scatter(SparkRandom::kMaximum), 1.5);
}

TEST(SparkTest, EmissionTakesHeadDeltaAndScatter) {
    std::vector<Spark> particles;
    // The first draw goes to x and the second to y. The opposite ends of the range show up a swap
    // of the two.
    FixedRandom random({0, SparkRandom::kMaximum});
    ASSERT_TRUE(Sparks::emitSpark(particles, true, true, {40, -20}, {100, 50}, random));
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0].position, (Point{100, 50}));
    // A spark takes a twentieth of the head's delta plus the scatter: 40 / 20 - 1.5 = 0.5 for x,
    // and -20 / 20 + 1.5 = 0.5 for y.
    EXPECT_DOUBLE_EQ(particles[0].velocity.x, 2.0 - 1.5);
    EXPECT_DOUBLE_EQ(particles[0].velocity.y, -1.0 + 1.5);
    EXPECT_DOUBLE_EQ(particles[0].life, 1.0);
}

TEST(SparkTest, NoEmissionWhenOffSlowOrStill) {
    struct Case {
        const char* name;
        bool moved;
        bool enabled;
        Point delta;
    };
    // Each row fails one condition, so a dropped check shows up under its own name. The speed
    // limit is exclusive: a delta of exactly 2 emits nothing.
    const Case cases[] = {
        {"sparks off", true, false, {10, 0}},
        {"speed exactly 2", true, true, {2, 0}},
        {"slow drag", true, true, {1, 1}},
        {"pointer did not move", false, true, {10, 0}},
    };
    for (const Case& c : cases) {
        std::vector<Spark> particles;
        FixedRandom random;
        EXPECT_FALSE(Sparks::emitSpark(particles, c.moved, c.enabled, c.delta, {0, 0}, random))
            << c.name;
        EXPECT_TRUE(particles.empty()) << c.name;
    }
}

TEST(SparkTest, SteadyFastMovementSettlesAt29And28) {
    std::vector<Spark> particles;
    FixedRandom random;
    for (int frame = 0; frame < 100; ++frame) {
        Sparks::emitSpark(particles, true, true, {30, 0}, {0, 0}, random);
        // One spark joins per frame and each lives for 29 steps, so the count climbs to 29 by
        // frame 28 and then holds. From frame 40 on, the oldest spark dies in the same frame in
        // which a new one is added.
        if (frame >= 40) {
            EXPECT_EQ(particles.size(), 29u) << frame;
        }
        Sparks::advance(particles, 1.0);
        if (frame >= 40) {
            EXPECT_EQ(particles.size(), 28u) << frame;
        }
    }
}

TEST(SparkTest, AgeingMovesAndRemovesInOrder) {
    // Life falls by 0.035 per unit of step, so 4 units cost 0.14. That ends the middle spark (0.1
    // left) and leaves 0.86 and 0.36 to the others, which must keep their order.
    std::vector<Spark> particles = {
        {{0, 0}, {1, 2}, 1.0}, {{0, 0}, {0, 0}, 0.1}, {{5, 5}, {-1, 0}, 0.5}};
    Sparks::advance(particles, 4.0);  // a step capped at 1/15 s
    ASSERT_EQ(particles.size(), 2u);
    // Position moves by velocity times step: (1, 2) * 4 gives (4, 8), and 5 - 1 * 4 gives 1 for
    // the other survivor.
    EXPECT_EQ(particles[0].position, (Point{4, 8}));
    EXPECT_NEAR(particles[0].life, 0.86, 1e-12);
    EXPECT_EQ(particles[1].position, (Point{1, 5}));
    EXPECT_NEAR(particles[1].life, 0.36, 1e-12);
}

TEST(SparkTest, SparkDiesInItsTwentyNinthStep) {
    std::vector<Spark> particles = {{{0, 0}, {0, 0}, 1.0}};
    int steps = 0;
    while (!particles.empty()) {
        Sparks::advance(particles, 1.0);
        ++steps;
    }
    // After 28 steps 1 - 28 * 0.035 = 0.02 is left, and the 29th step takes it below zero.
    EXPECT_EQ(steps, 29);
}

TEST(SparkTest, SecureSourceSpreadsOverItsWholeRange) {
    // A stuck source, one of 32 bits, or one that misses half the range scatters every spark
    // to one side; each of these checks fails by chance with a probability below 2^-190.
    SecureSparkRandom random;
    std::set<std::uint64_t> draws;
    bool lowerHalf = false;
    bool upperHalf = false;
    bool beyond32Bits = false;
    for (int i = 0; i < 200; ++i) {
        const std::uint64_t draw = random.next();
        // A draw above kMaximum would scatter a spark beyond 1.5.
        ASSERT_LE(draw, SparkRandom::kMaximum);
        draws.insert(draw);
        lowerHalf |= draw < SparkRandom::kMaximum / 2;
        upperHalf |= draw >= SparkRandom::kMaximum / 2;
        beyond32Bits |= draw > std::uint64_t{0xffffffff};
    }
    // The set keeps distinct values only, so a stuck source would leave a single entry. A few
    // repeats are tolerated.
    EXPECT_GT(draws.size(), 190u);
    EXPECT_TRUE(lowerHalf);
    EXPECT_TRUE(upperHalf);
    EXPECT_TRUE(beyond32Bits);
}

}  // namespace
}  // namespace vantaro
