// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/x11_modifier_monitor.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

#include "common/modifier_mask.h"
#include "e2e/x11_desktop.h"

namespace vantaro::e2e {
namespace {

// Checks the flags an X11ModifierMonitor reports while xdotool presses keys on a test X server.
// Ctrl goes down before the monitor is built, so the first check covers the state found at start;
// the other keys are then added one at a time, all are released, and lock keys are mixed in.
TEST(ModifierMonitorTest, FollowsTheFourModifiersAndIgnoresLocks) {
    X11Desktop desktop({.windowManager = false, .compositor = false});
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    desktop.xdotool({"keydown", "ctrl"});
    X11ModifierMonitor monitor(desktop.display());
    EXPECT_EQ(monitor.modifierFlags(), ModifierMask::control) << "the state at start";
    int changes = 0;
    QObject::connect(&monitor, &ModifierMonitor::changed, [&] { ++changes; });
    // Compares the whole mask, so an extra flag fails as surely as a missing one. Events are
    // processed on each poll so that work queued on this thread can run.
    auto flagsBecome = [&](std::uint64_t flags) {
        return X11Desktop::waitFor([&] {
            QCoreApplication::processEvents();
            return monitor.modifierFlags() == flags;
        });
    };

    struct Case {
        const char* key;
        std::uint64_t flag;
    };
    // Ctrl is still down, so the expected mask starts there and gains one flag a turn.
    std::uint64_t held = ModifierMask::control;
    for (const Case& c : {Case{"alt", ModifierMask::option}, Case{"super", ModifierMask::command},
                          Case{"shift", ModifierMask::shift}}) {
        SCOPED_TRACE(c.key);
        desktop.xdotool({"keydown", c.key});
        held |= c.flag;
        EXPECT_TRUE(flagsBecome(held));
    }
    for (const char* key : {"ctrl", "alt", "super", "shift"})
        desktop.xdotool({"keyup", key});
    EXPECT_TRUE(flagsBecome(0));

    // Locks are not modifiers here: no change is reported for them.
    const int before = changes;
    desktop.xdotool({"key", "Caps_Lock", "Num_Lock"});
    desktop.xdotool({"keydown", "alt"});
    EXPECT_TRUE(flagsBecome(ModifierMask::option));
    // The one change is alt going down. Alt is pressed after the locks, so waiting for it also
    // gives a change caused by them time to be counted.
    EXPECT_EQ(changes, before + 1);
    desktop.xdotool({"keyup", "alt"});
    // A second press toggles each lock back.
    desktop.xdotool({"key", "Caps_Lock", "Num_Lock"});
    EXPECT_TRUE(flagsBecome(0));
}

}  // namespace
}  // namespace vantaro::e2e
