// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "overlay/trail_toggle_shortcut.h"
#include "support/fake_global_hot_key.h"

#include <gtest/gtest.h>

#include <memory>

namespace vantaro {
namespace {

// Checks how TrailToggleShortcut registers its key combination and turns key events into toggles,
// with a fake hot key in place of the platform's. start() grabs the combination, press and release
// events then arrive through the fake, and stop() or destruction gives it back. The shortcut is
// held by pointer so that a test can destroy it while the fake lives on to be inspected.
struct TrailToggleShortcutTest : ::testing::Test {
    FakeGlobalHotKey keys;
    int toggles = 0;
    std::unique_ptr<TrailToggleShortcut> shortcut =
        std::make_unique<TrailToggleShortcut>(keys, [this] { ++toggles; });
};

TEST_F(TrailToggleShortcutTest, RegistersControlAltTOnce) {
    EXPECT_FALSE(keys.grabbed);
    EXPECT_TRUE(shortcut->start());
    EXPECT_TRUE(shortcut->start());
    // The second start() succeeds without grabbing again.
    EXPECT_EQ(keys.grabCalls, 1);
    ASSERT_TRUE(keys.grabbed);
    EXPECT_EQ(keys.grabbed->keySym, std::uint32_t('t'));
    EXPECT_EQ(keys.grabbed->modifierFlags, ModifierMask::control | ModifierMask::option);
}

TEST_F(TrailToggleShortcutTest, HeldKeyTogglesOncePerPress) {
    ASSERT_TRUE(shortcut->start());
    keys.press();
    keys.press();  // auto-repeat while held
    keys.press();
    EXPECT_EQ(toggles, 1);
    // The release is what arms the next toggle: four presses in all, but two toggles.
    keys.release();
    keys.press();
    EXPECT_EQ(toggles, 2);
}

TEST_F(TrailToggleShortcutTest, TakenCombinationLeavesNothingAndCanBeRetried) {
    keys.available = false;
    EXPECT_FALSE(shortcut->start());
    EXPECT_FALSE(shortcut->isRegistered());
    keys.available = true;
    keys.grabbed = TrailToggleShortcut::hotKey;  // even if the platform still sent events,
    keys.press();                                // no handler is left to see them
    EXPECT_EQ(toggles, 0);
    keys.grabbed.reset();

    EXPECT_TRUE(shortcut->start());
    // The refused attempt counts as the first grab and the retry as the second, so a failed
    // start() must not leave the shortcut thinking it is registered.
    EXPECT_EQ(keys.grabCalls, 2);
    keys.press();
    EXPECT_EQ(toggles, 1);
}

TEST_F(TrailToggleShortcutTest, StopUngrabsAndForgetsTheHeldPress) {
    ASSERT_TRUE(shortcut->start());
    keys.press();
    // Stopped while the key is still down, so its release never arrives. A remembered press would
    // swallow the next one.
    shortcut->stop();
    EXPECT_FALSE(keys.grabbed);
    EXPECT_FALSE(shortcut->isRegistered());

    // Registered again, the first press toggles even though no release was seen.
    ASSERT_TRUE(shortcut->start());
    keys.press();
    EXPECT_EQ(toggles, 2);

    // Destroying a registered shortcut must ungrab too, without a call to stop().
    shortcut.reset();
    EXPECT_FALSE(keys.grabbed);
}

// A change of the keyboard map can take the key away (and give it back): the registration
// follows it, says so each time, and stays off after stop().
TEST_F(TrailToggleShortcutTest, FollowsTheKeyboardMapUntilStopped) {
    int changes = 0;
    QObject::connect(shortcut.get(), &TrailToggleShortcut::registrationChanged, [&] { ++changes; });
    ASSERT_TRUE(shortcut->start());
    keys.changeKeyboardMap();
    EXPECT_TRUE(shortcut->isRegistered());
    EXPECT_EQ(changes, 0);

    keys.available = false;
    keys.unavailableAs = GlobalHotKey::Failure::missingKey;
    keys.changeKeyboardMap();
    EXPECT_FALSE(shortcut->isRegistered());
    EXPECT_EQ(shortcut->failure(), GlobalHotKey::Failure::missingKey);
    EXPECT_EQ(changes, 1);

    keys.available = true;
    keys.changeKeyboardMap();
    EXPECT_TRUE(shortcut->isRegistered());
    EXPECT_EQ(changes, 2);
    keys.press();
    EXPECT_EQ(toggles, 1);

    shortcut->stop();
    keys.changeKeyboardMap();
    EXPECT_FALSE(keys.grabbed) << "a stopped shortcut takes nothing";
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace vantaro
