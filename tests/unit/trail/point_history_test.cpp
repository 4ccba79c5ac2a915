// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/point_history.h"

#include <gtest/gtest.h>

namespace vantaro {
namespace {

// Inserts the given points oldest first, so the last one becomes logical index 0.
PointHistory historyOf(std::initializer_list<Point> oldestFirst, double time = 0.0,
                       double lifetime = 1.0) {
    // Both time and lifetime grow by one per point, so neighbouring samples differ in each and
    // interpolation shows. Four points with the defaults get times 0, 1, 2, 3 and lifetimes 1, 2,
    // 3, 4; index 0 then has time 3 and lifetime 4.
    PointHistory h;
    for (Point p : oldestFirst) {
        h.insertNewest(p, time, lifetime);
        time += 1.0;
        lifetime += 1.0;
    }
    return h;
}

TEST(PointHistoryTest, FirstInsertionTakesWorkingCapacity) {
    PointHistory h;
    EXPECT_EQ(h.capacity(), 0);
    // An empty history counts as expired at any time asked here, before the first insertion as
    // well as after clear().
    EXPECT_TRUE(h.isExpired(0.0));
    h.insertNewest({1, 2}, 0.0, 1.0);
    EXPECT_EQ(h.capacity(), 192);
    EXPECT_EQ(h.head(), 0);
    EXPECT_EQ(h.count(), 1);
}

TEST(PointHistoryTest, FullRingDropsOldest) {
    PointHistory h;
    // One insertion more than the capacity of 192, so exactly one sample is overwritten.
    for (int i = 0; i < 193; ++i) {
        h.insertNewest({double(i), 0}, i, 1.0);
    }
    EXPECT_EQ(h.count(), 192);
    EXPECT_EQ(h.point(0), (Point{192, 0}));
    EXPECT_EQ(h.point(191), (Point{1, 0}));  // sample 0 is gone
}

TEST(PointHistoryTest, ResizeKeepsNewestFirst) {
    PointHistory h = historyOf({{1, 0}, {2, 0}, {3, 0}});
    // Shrinking below the count drops the oldest sample, (1, 0), and leaves the head at 0.
    h.resize(2);
    EXPECT_EQ(h.count(), 2);
    EXPECT_EQ(h.head(), 0);
    EXPECT_EQ(h.point(0), (Point{3, 0}));
    EXPECT_EQ(h.point(1), (Point{2, 0}));
}

TEST(PointHistoryTest, OpacityAndExpiry) {
    PointHistory h;
    h.insertNewest({0, 0}, 10.0, 0.4);
    struct Case {
        double now;
        double opacity;
    };
    for (Case c :
         {Case{10.0, 1.0}, Case{10.2, 0.5}, Case{10.4, 0.0}, Case{9.0, 1.0}, Case{20.0, 0.0}}) {
        // Opacity is 1 minus age over lifetime, clamped to 0 and 1: at 10.2 the age is 0.2 of 0.4,
        // giving 0.5. A time before the insertion gives 1.
        EXPECT_NEAR(h.opacity(0, c.now), c.opacity, 1e-12) << "now " << c.now;
    }
    EXPECT_TRUE(h.isExpired(10.4));
    EXPECT_FALSE(h.isExpired(10.39));
}

TEST(PointHistoryTest, ZeroLifetimeFadesWithinAMillisecond) {
    PointHistory h;
    h.insertNewest({0, 0}, 5.0, 0.0);
    // A zero lifetime acts as 0.001 seconds, which avoids dividing by zero: 0.0005 / 0.001 leaves
    // half.
    EXPECT_NEAR(h.opacity(0, 5.0005), 0.5, 1e-9);
    EXPECT_EQ(h.opacity(0, 5.001), 0.0);
}

TEST(PointHistoryTest, FractionalIndexInterpolatesTimeAndLifetime) {
    // The numbers tell two methods apart. Interpolating time and lifetime first gives 1 - 0.75 /
    // 1.5 = 0.5, while averaging the two samples' opacities, 0.75 and 0.375, would give 0.5625.
    PointHistory h;
    h.insertNewest({0, 0}, 0.0, 2.0);  // becomes index 1
    h.insertNewest({1, 0}, 1.0, 1.0);  // index 0
    // Halfway: time 0.5, lifetime 1.5; at now 1.25 the age is half the lifetime.
    EXPECT_NEAR(h.opacity(0.5, 1.25), 0.5, 1e-12);
    // Beyond the oldest sample reads the oldest sample (time 0, lifetime 2).
    EXPECT_NEAR(h.opacity(7.0, 1.0), 0.5, 1e-12);
}

TEST(PointHistoryTest, TrimCutsInsideTheSegmentThatCrossesTheLimit) {
    // Newest first: (0,0) (10,0) (20,0) (30,0).
    PointHistory h = historyOf({{30, 0}, {20, 0}, {10, 0}, {0, 0}});
    // Read before trimming, because trim puts the cut point in place of the sample at index 2.
    // Here the times are 2 and 1 and the lifetimes 3 and 2.
    const double t1 = h.time(1), t2 = h.time(2), l1 = h.lifetime(1), l2 = h.lifetime(2);
    // The first segment uses 10 of the 15, leaving 5 of the next segment's 10, so the cut falls
    // halfway: the end moves from (20, 0) to (15, 0) and (30, 0) is dropped.
    h.trim(15);
    ASSERT_EQ(h.count(), 3);
    EXPECT_EQ(h.point(2), (Point{15, 0}));
    EXPECT_DOUBLE_EQ(h.time(2), (t1 + t2) / 2);
    EXPECT_DOUBLE_EQ(h.lifetime(2), (l1 + l2) / 2);
}

TEST(PointHistoryTest, TrimLeavesShortPathsAndBadLimitsAlone) {
    struct Case {
        const char* name;
        PointHistory history;
        double limit;
        std::int64_t count;
    };
    Case cases[] = {
        {"limit zero", historyOf({{30, 0}, {0, 0}}), 0.0, 2},
        {"negative limit", historyOf({{30, 0}, {0, 0}}), -5.0, 2},
        {"one sample", historyOf({{30, 0}}), 1.0, 1},
        {"path within limit", historyOf({{30, 0}, {0, 0}}), 30.0, 2},
    };
    for (Case& c : cases) {
        // Taken before the trim, since a wrong cut could keep the count and still move the last
        // point. A path exactly as long as the limit must also stay whole.
        const Point oldest = c.history.point(c.history.count() - 1);
        c.history.trim(c.limit);
        EXPECT_EQ(c.history.count(), c.count) << c.name;
        EXPECT_EQ(c.history.point(c.history.count() - 1), oldest) << c.name;
    }
}

TEST(PointHistoryTest, TrimWithRepeatedPointsCutsAtTheRepeat) {
    PointHistory h = historyOf({{10, 0}, {5, 0}, {5, 0}, {0, 0}});
    // The first segment reaches the limit of 5 without exceeding it. Treating the repeat as the
    // crossing would mean dividing 0 by its zero length; instead the last segment is cut at its
    // start, so (10, 0) becomes (5, 0) and the count stays 4.
    h.trim(5);
    // The zero-length segment does not cross the limit; the one after it does, at f = 0.
    ASSERT_EQ(h.count(), 4);
    EXPECT_EQ(h.point(3), (Point{5, 0}));
}

TEST(PointHistoryTest, ClearForgetsSamplesButKeepsCapacity) {
    PointHistory h = historyOf({{1, 1}, {2, 2}});
    h.clear();
    EXPECT_EQ(h.count(), 0);
    EXPECT_EQ(h.capacity(), 192);
    EXPECT_TRUE(h.isExpired(0.0));
    // Inserting after a clear starts over at index 0, with no old sample showing through.
    h.insertNewest({3, 3}, 0.0, 1.0);
    EXPECT_EQ(h.point(0), (Point{3, 3}));
}

}  // namespace
}  // namespace vantaro
