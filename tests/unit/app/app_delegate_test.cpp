// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/app_delegate.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

#include "app/live_trail.h"
#include "common/modifier_mask.h"
#include "overlay/trail_toggle_shortcut.h"
#include "platform/global_hot_key.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "support/fake_global_hot_key.h"

namespace vantaro {
namespace {

TEST(AppDelegateTest, ConfigureRunsOnceAndTheHotKeyTogglesTheTrail) {
    MemorySettingsStore store;
    AppState state(store);
    FakeGlobalHotKey keys;
    // The factory yields no trail, so the delegate has to work with a null one, and the test needs
    // no overlay.
    AppDelegate delegate(keys, [](AppState&) { return nullptr; });
    delegate.configure(state);
    EXPECT_TRUE(state.toggleShortcutAvailable());
    // Set by hand to a value that a second grab would overwrite; that it is still false after the
    // next configure() shows the call did nothing.
    state.setToggleShortcutAvailable(false);
    delegate.configure(state);
    EXPECT_EQ(keys.grabCalls, 1);
    EXPECT_FALSE(state.toggleShortcutAvailable());

    // One press and release flips the setting once, from its initial true to false.
    keys.press();
    keys.release();
    EXPECT_FALSE(state.enabled());

    // The key must be given back on the way out.
    delegate.applicationWillTerminate();
    EXPECT_FALSE(keys.grabbed);
}

TEST(AppDelegateTest, AnOwnedHotKeyLeavesTheTrailRunning) {
    MemorySettingsStore store;
    AppState state(store);
    FakeGlobalHotKey keys;
    // Must be set before configure(), which is where the first grab is tried.
    keys.available = false;
    AppDelegate delegate(keys, [](AppState&) { return nullptr; });
    delegate.configure(state);
    // A refused key is no reason to give up: configuration completes and only the availability
    // flag records the refusal.
    EXPECT_TRUE(delegate.isConfigured());
    EXPECT_FALSE(state.toggleShortcutAvailable());
    EXPECT_FALSE(state.toggleShortcutKeyMissing());
    EXPECT_TRUE(state.enabled());
}

// A session that lets no program take keys: the settings say so, and not that it is in use.
TEST(AppDelegateTest, ASessionWithoutKeyGrabsIsToldApart) {
    MemorySettingsStore store;
    AppState state(store);
    NullGlobalHotKey keys;
    AppDelegate delegate(keys, [](AppState&) { return nullptr; });
    delegate.configure(state);
    EXPECT_FALSE(state.toggleShortcutAvailable());
    EXPECT_TRUE(state.toggleShortcutUnsupported());
    EXPECT_FALSE(state.toggleShortcutKeyMissing());
}

// The keyboard map changes under the running program: the settings say at once whether the
// key is still there, and why not.
TEST(AppDelegateTest, TheToggleKeysStateFollowsTheKeyboardMap) {
    MemorySettingsStore store;
    AppState state(store);
    FakeGlobalHotKey keys;
    AppDelegate delegate(keys, [](AppState&) { return nullptr; });
    delegate.configure(state);
    ASSERT_TRUE(state.toggleShortcutAvailable());

    keys.available = false;
    keys.unavailableAs = GlobalHotKey::Failure::missingKey;
    // The delegate refreshes both flags from this notification, without a new configure() and
    // without an event loop pass.
    keys.changeKeyboardMap();
    EXPECT_FALSE(state.toggleShortcutAvailable());
    EXPECT_TRUE(state.toggleShortcutKeyMissing());

    keys.available = true;
    keys.changeKeyboardMap();
    EXPECT_TRUE(state.toggleShortcutAvailable());
    EXPECT_FALSE(state.toggleShortcutKeyMissing());
    // Beyond the flags, the key must work again once the map has it back.
    keys.press();
    keys.release();
    EXPECT_FALSE(state.enabled());
}

// The toggle key is a setting: a new one is grabbed at once (the old one released first), a
// refused one is reported, and none grabs nothing.
TEST(AppDelegateTest, TheToggleKeyFollowsItsSetting) {
    MemorySettingsStore store;
    AppState state(store);
    FakeGlobalHotKey keys;
    AppDelegate delegate(keys, [](AppState&) { return nullptr; });
    delegate.configure(state);
    ASSERT_EQ(keys.grabbed, TrailToggleShortcut::hotKey);

    const std::uint64_t controlAlt = ModifierMask::control | ModifierMask::option;
    // Key code 16 becomes the keysym 'y' for the grab; the display text plays no part in it.
    state.setToggleShortcut(KeyCombo{16, controlAlt, "Ctrl+Alt+Y"});
    // The new setting reaches the hot key only once pending events have run, so the checks have to
    // come after this.
    QCoreApplication::processEvents();
    EXPECT_EQ(keys.grabbed, (HotKey{'y', controlAlt}));
    EXPECT_TRUE(state.toggleShortcutAvailable());
    keys.press();
    keys.release();
    EXPECT_FALSE(state.enabled()) << "the new key toggles";

    const int grabs = keys.grabCalls;
    state.setEnabled(true);  // other changes grab nothing again
    QCoreApplication::processEvents();
    EXPECT_EQ(keys.grabCalls, grabs);

    keys.available = false;
    state.setToggleShortcut(KeyCombo{17, ModifierMask::command, "Super+T"});
    QCoreApplication::processEvents();
    // The release comes before the new attempt, so a refusal leaves no key grabbed at all, not the
    // previous one.
    EXPECT_FALSE(keys.grabbed) << "the old key was released";
    EXPECT_FALSE(state.toggleShortcutAvailable());

    keys.available = true;
    // An empty setting means that no key is wanted. Availability goes back to true because nothing
    // was refused, which also clears the report left by Super+T.
    state.setToggleShortcut(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_FALSE(keys.grabbed);
    EXPECT_TRUE(state.toggleShortcutAvailable()) << "no key: nothing to report";
}

TEST(AppDelegateTest, AStoredToggleKeyIsTheOneGrabbedAtStart) {
    MemorySettingsStore store;
    // 786432 is 0xC0000, the control bit 0x40000 plus the option bit 0x80000. The value is stored
    // before the state is built, so the first grab already uses it and not the default.
    store.setValue("toggleShortcut", R"({"keyCode":16,"modifiers":786432,"display":"⌃⌥Y"})");
    AppState state(store);
    FakeGlobalHotKey keys;
    AppDelegate delegate(keys, [](AppState&) { return nullptr; });
    delegate.configure(state);
    EXPECT_EQ(keys.grabbed, (HotKey{'y', ModifierMask::control | ModifierMask::option}));
}

// The user binds the toggle action to another key in the desktop's own shortcut settings: the
// settings take it when the toggle key dialog would, else the stored key is bound again.
TEST(AppDelegateTest, AKeyChosenInTheDesktopsSettingsIsTakenAsTheDialogWould) {
    using namespace ModifierMask;
    // The fresh store in each case holds no key, so this default is what a refused choice must
    // fall back to.
    const KeyCombo stored = AppState::defaultToggleShortcut();
    struct Case {
        const char* name;
        std::optional<HotKey> chosen;
        std::optional<KeyCombo> setting;
        int grabs;  // of the program's own afterwards: none where the desktop's key stands
    };
    // Three outcomes are covered. An accepted key becomes the setting with no further grab. Ctrl+!
    // is accepted but rewritten: '!' is found on key 18, stored as Ctrl+Shift+1, and grabbed once
    // in that form. A key that is refused, such as a bare letter or one without a key code, leaves
    // the default in place and costs one grab to bind it again.
    const Case cases[] = {
        {"Ctrl+Alt+Y", HotKey{'y', control | option}, KeyCombo{16, control | option, "Ctrl+Alt+Y"},
         0},
        {"Ctrl+! is Ctrl+Shift+1", HotKey{'!', control | shift},
         KeyCombo{18, control | shift, "Ctrl+Shift+1"}, 1},
        {"F5", HotKey{0xffc2, 0}, KeyCombo{96, 0, "F5"}, 0},
        {"no key", std::nullopt, std::nullopt, 0},
        {"a bare letter", HotKey{'y', 0}, stored, 1},
        {"Shift+Y", HotKey{'Y', shift}, stored, 1},
        {"a key with no keysym here", HotKey{0, control}, stored, 1},
        {"a key the key table lacks", HotKey{0xe4 /* ä */, control}, stored, 1},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        AppState state(store);
        FakeGlobalHotKey keys;
        AppDelegate delegate(keys, [](AppState&) { return nullptr; });
        delegate.configure(state);
        // Taken after configure(), so the first grab is not counted in the difference below.
        const int grabs = keys.grabCalls;
        keys.rebindFromDesktop(c.chosen);
        QCoreApplication::processEvents();
        EXPECT_EQ(state.toggleShortcut(), c.setting) << c.name;
        EXPECT_EQ(keys.grabCalls - grabs, c.grabs) << c.name;
        // Derived from the expected setting and not from the chosen key, since the two differ for
        // Ctrl+! and for the refused choices. With no setting there is no grab to expect.
        const std::optional<HotKey> grab =
            c.setting ? TrailToggleShortcut::hotKeyFor(*c.setting) : std::nullopt;
        EXPECT_EQ(keys.grabbed, grab) << c.name;
        // Holds for refused choices too, because the stored key is in force again.
        EXPECT_TRUE(state.toggleShortcutAvailable()) << c.name;
        // With no key in force there is nothing to press.
        if (grab) {
            keys.press();
            keys.release();
            EXPECT_FALSE(state.enabled()) << c.name << ": the key in force toggles";
        }
    }
}

// Needs no configure(): the answer depends on the argument list alone. The second call on the same
// delegate shows that "--startup" is what turns the flag on.
TEST(AppDelegateTest, LaunchKindComesFromTheArguments) {
    FakeGlobalHotKey keys;
    AppDelegate delegate(keys, [](AppState&) { return nullptr; });
    delegate.applicationDidFinishLaunching({"vantaro"});
    EXPECT_FALSE(delegate.launchedAtLogin());
    delegate.applicationDidFinishLaunching({"vantaro", "--startup"});
    EXPECT_TRUE(delegate.launchedAtLogin());
}

}  // namespace
}  // namespace vantaro
