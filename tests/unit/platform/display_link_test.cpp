// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/display_link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace vantaro {
namespace {

// Without an X server (the unit tests' offscreen platform) the link paces itself by the timer.
class TimerDisplayLinkTest : public ::testing::Test {
protected:
    bool waitForCalls(int count) {
        for (int i = 0; i < 400 && calls < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return calls >= count;
    }
    std::atomic<int> calls{0};
    std::atomic<double> lastPeriod{0};
};

TEST_F(TimerDisplayLinkTest, CallsBackEveryPeriodOnlyWhileStarted) {
    X11DisplayLink link(
        0, 100.0,
        [this](double period) {
            lastPeriod = period;
            ++calls;
        },
        QStringLiteral(":no-such-display"));
    EXPECT_FALSE(link.usesPresent());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(calls, 0) << "a link that was never started calls nobody";

    EXPECT_TRUE(link.start());
    ASSERT_TRUE(waitForCalls(3));
    EXPECT_DOUBLE_EQ(lastPeriod, 0.01);

    link.stop();
    const int afterStop = calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // At most the refresh that was already on its way.
    EXPECT_LE(calls - afterStop, 1);

    link.start();
    EXPECT_TRUE(waitForCalls(calls + 2)) << "a stopped link starts again";
}

TEST_F(TimerDisplayLinkTest, ARefreshRateThatSaysNothingCountsAsSixtyHertz) {
    for (double rate : {0.0, -5.0}) {
        calls = 0;
        X11DisplayLink link(
            0, rate,
            [this](double period) {
                lastPeriod = period;
                ++calls;
            },
            QStringLiteral(":no-such-display"));
        link.start();
        ASSERT_TRUE(waitForCalls(1));
        EXPECT_DOUBLE_EQ(lastPeriod, 1.0 / 60.0);
    }
}

TEST_F(TimerDisplayLinkTest, DestroyingARunningLinkEndsItsThread) {
    {
        X11DisplayLink link(
            0, 200.0, [this](double) { ++calls; }, QStringLiteral(":no-such-display"));
        link.start();
        ASSERT_TRUE(waitForCalls(1));
    }
    const int afterDestruction = calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(calls, afterDestruction);
}

}  // namespace
}  // namespace vantaro
