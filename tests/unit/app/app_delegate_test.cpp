#include "app/app_delegate.h"

#include <gtest/gtest.h>

#include "app/live_trail.h"
#include "platform/global_hot_key.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"

namespace vantaro {
namespace {

TEST(AppDelegateTest, ConfigureRunsOnceAndTheHotKeyTogglesTheTrail) {
    MemorySettingsStore store;
    AppState state(store);
    FakeGlobalHotKey keys;
    AppDelegate delegate(keys, [](AppState&) { return nullptr; });
    delegate.configure(state);
    EXPECT_TRUE(state.toggleShortcutAvailable());
    state.setToggleShortcutAvailable(false);
    delegate.configure(state);
    EXPECT_EQ(keys.grabCalls, 1);
    EXPECT_FALSE(state.toggleShortcutAvailable());

    keys.press();
    keys.release();
    EXPECT_FALSE(state.enabled());

    delegate.applicationWillTerminate();
    EXPECT_FALSE(keys.grabbed);
}

TEST(AppDelegateTest, AnOwnedHotKeyLeavesTheTrailRunning) {
    MemorySettingsStore store;
    AppState state(store);
    FakeGlobalHotKey keys;
    keys.available = false;
    AppDelegate delegate(keys, [](AppState&) { return nullptr; });
    delegate.configure(state);
    EXPECT_TRUE(delegate.isConfigured());
    EXPECT_FALSE(state.toggleShortcutAvailable());
    EXPECT_TRUE(state.enabled());
}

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
