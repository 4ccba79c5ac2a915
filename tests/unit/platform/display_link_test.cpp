// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/x11_display_link.h"

#include <gtest/gtest.h>
#include <QTest>

namespace vantaro {
namespace {

// Without an X server (the unit tests' offscreen platform) the link paces itself by the timer,
// on this thread's event loop.
class TimerDisplayLinkTest : public ::testing::Test {
protected:
    // Runs the event loop, which the timer needs to fire, for at most two seconds. The count is a
    // total since calls was last zeroed, not a number of new calls.
    bool waitForCalls(int count) {
        return QTest::qWaitFor([&] { return calls >= count; }, 2000);
    }
    int calls = 0;
    double lastPeriod = 0;
};

TEST_F(TimerDisplayLinkTest, CallsBackEveryPeriodOnlyWhileStarted) {
    // The display name cannot be opened, which forces the timer path even on a machine with an X
    // server running. At 100 Hz the period handed to the callback is 1 / 100 = 0.01 s.
    X11DisplayLink link(
        0, 100.0,
        [this](double period) {
            lastPeriod = period;
            ++calls;
        },
        QStringLiteral(":no-such-display"));
    EXPECT_FALSE(link.usesPresent());
    // Three periods of 10 ms, long enough for a link that ran without start() to show itself.
    QTest::qWait(30);
    EXPECT_EQ(calls, 0) << "a link that was never started calls nobody";

    EXPECT_TRUE(link.start());
    ASSERT_TRUE(waitForCalls(3));
    EXPECT_DOUBLE_EQ(lastPeriod, 0.01);

    link.stop();
    const int afterStop = calls;
    QTest::qWait(50);
    EXPECT_EQ(calls, afterStop);

    link.start();
    // The argument is worked out before waiting begins, so two further calls are needed.
    EXPECT_TRUE(waitForCalls(calls + 2)) << "a stopped link starts again";
}

TEST_F(TimerDisplayLinkTest, ARefreshRateThatSaysNothingCountsAsSixtyHertz) {
    for (double rate : {0.0, -5.0}) {
        // Without this the second rate would meet its wait with the calls of the first.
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

TEST_F(TimerDisplayLinkTest, DestroyingARunningLinkEndsItsCalls) {
    {
        // Left running on purpose: the end of the scope destroys it without stop(). The 30 ms wait
        // afterwards spans six of its 5 ms periods.
        X11DisplayLink link(
            0, 200.0, [this](double) { ++calls; }, QStringLiteral(":no-such-display"));
        link.start();
        ASSERT_TRUE(waitForCalls(1));
    }
    const int afterDestruction = calls;
    QTest::qWait(30);
    EXPECT_EQ(calls, afterDestruction);
}

}  // namespace
}  // namespace vantaro
