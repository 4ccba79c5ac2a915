// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/modifier_monitor.h"

#include <gtest/gtest.h>
#include <QTest>

#include "common/modifier_mask.h"
#include "platform/pointer_query.h"
#include "support/fake_pointer_query.h"

namespace vantaro {
namespace {

// A server without XKB sends no modifier notifications: the pointer query's mask stands in.
TEST(PolledModifierMonitorTest, ReportsThePointerQueryModifiersWithoutLocks) {
    // The fake must hold Option before the monitor is built, because the first expectation reads
    // the state straight after construction, with no poll in between.
    FakePointerQuery pointer;
    pointer.snapshot.modifierFlags = ModifierMask::option;
    PolledModifierMonitor monitor(pointer);
    EXPECT_EQ(monitor.modifierFlags(), ModifierMask::option) << "the state at start";
    int changes = 0;
    QObject::connect(&monitor, &ModifierMonitor::changed, [&] { ++changes; });

    // Option stays held and only this bit is added, so the direct poll has nothing new to
    // announce.
    constexpr std::uint64_t capsLock = 0x10000;
    pointer.snapshot.modifierFlags = ModifierMask::option | capsLock;
    monitor.poll();
    EXPECT_EQ(changes, 0) << "Caps Lock is not a modifier here";

    // No poll() call comes before the wait, so the monitor must notice by itself within 2000 ms.
    // One modifier goes and two arrive, yet that counts as a single change.
    pointer.snapshot.modifierFlags = ModifierMask::control | ModifierMask::command;
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 2000)) << "the timer looks again";
    EXPECT_EQ(monitor.modifierFlags(), ModifierMask::control | ModifierMask::command);
    monitor.poll();
    EXPECT_EQ(changes, 1) << "no change, no report";
}

}  // namespace
}  // namespace vantaro
