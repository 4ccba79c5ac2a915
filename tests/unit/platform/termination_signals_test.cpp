// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/termination_signals.h"

#include <signal.h>

#include <gtest/gtest.h>
#include <QSignalSpy>

namespace vantaro {
namespace {

// Each of the signals a session sends to end a program arrives on the main thread instead of
// killing the process.
TEST(TerminationSignalsTest, EachSignalArrivesOnTheEventLoop) {
    TerminationSignals termination;
    QSignalSpy received(&termination, &TerminationSignals::received);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        const int before = int(received.size());
        ASSERT_EQ(::raise(number), 0);
        EXPECT_TRUE(received.wait(5000) || int(received.size()) > before);
    }
}

}  // namespace
}  // namespace vantaro
