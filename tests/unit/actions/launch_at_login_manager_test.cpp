// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "actions/launch_at_login_manager.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSignalSpy>

#include "support/fake_login_item.h"
#include "unit/executable_file.h"
#include "unit/temporary_home.h"

namespace vantaro {
namespace {

using Status = LoginItem::Status;
using testing::TemporaryHome;
using testing::writeExecutable;

constexpr const char* kKey = "launchAtLogin";

// At start the stored choice is applied to whatever the system holds.
TEST(LaunchAtLoginManagerTest, StartUpAppliesTheStoredChoice) {
    struct Case {
        const char* name;
        std::optional<bool> stored;
        Status status;
        int registers;
        int unregisters;
    };
    const Case cases[] = {
        {"first start", std::nullopt, Status::notRegistered, 1, 0},
        {"on, registered", true, Status::enabled, 0, 0},
        {"on, awaiting approval", true, Status::requiresApproval, 0, 0},
        {"on, entry broken", true, Status::notFound, 1, 0},
        {"off, registered", false, Status::enabled, 0, 1},
        {"off, awaiting approval", false, Status::requiresApproval, 0, 1},
        {"off, entry broken", false, Status::notFound, 0, 1},
        {"off, not registered", false, Status::notRegistered, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySettingsStore store;
        if (c.stored)
            store.setValue(kKey, *c.stored);
        FakeLoginItem item;
        item.currentStatus = c.status;
        LaunchAtLoginManager manager(store, item);
        EXPECT_EQ(manager.isEnabled(), c.stored.value_or(true));
        EXPECT_EQ(store.readBool(kKey), c.stored.value_or(true));
        EXPECT_EQ(item.registerCalls, c.registers);
        EXPECT_EQ(item.unregisterCalls, c.unregisters);
        EXPECT_EQ(manager.errorMessage(), std::nullopt);
    }
}

TEST(LaunchAtLoginManagerTest, AFailureAtStartUpKeepsTheChoiceAndSaysWhy) {
    MemorySettingsStore store;
    FakeLoginItem item;
    item.failure = "Permission denied";
    LaunchAtLoginManager manager(store, item);
    EXPECT_TRUE(manager.isEnabled());
    EXPECT_EQ(store.readBool(kKey), true);
    EXPECT_EQ(manager.errorMessage(), "Permission denied");
}

// The user switched the entry off in the desktop's startup settings: start-up leaves it off and
// says so; turning it on in the panel is the user's explicit choice and switches it on again.
TEST(LaunchAtLoginManagerTest, AnEntrySwitchedOffInTheDesktopStaysOffUntilTurnedOnHere) {
    for (const std::optional<bool> stored : {std::optional<bool>(true), std::optional<bool>()}) {
        SCOPED_TRACE(stored.has_value());
        MemorySettingsStore store;
        if (stored)
            store.setValue(kKey, *stored);
        FakeLoginItem item;
        item.currentStatus = Status::requiresApproval;
        LaunchAtLoginManager manager(store, item);
        EXPECT_EQ(item.registerCalls, 0);
        EXPECT_TRUE(manager.isEnabled());
        EXPECT_FALSE(manager.startsAtLogin());
        EXPECT_TRUE(manager.isSwitchedOffInDesktop());

        QSignalSpy changes(&manager, &LaunchAtLoginManager::changed);
        manager.setEnabled(true);
        EXPECT_EQ(item.registerCalls, 1);
        EXPECT_EQ(item.currentStatus, Status::enabled);
        EXPECT_TRUE(manager.startsAtLogin());
        EXPECT_FALSE(manager.isSwitchedOffInDesktop());
        EXPECT_EQ(store.readBool(kKey), true);
        EXPECT_EQ(changes.count(), 1);
    }
}

TEST(LaunchAtLoginManagerTest, ToggleOnWhileSwitchedOffInTheDesktopRegistersAgain) {
    MemorySettingsStore store;
    store.setValue(kKey, false);
    FakeLoginItem item;
    LaunchAtLoginManager manager(store, item);
    item.currentStatus = Status::requiresApproval;
    manager.setEnabled(true);
    EXPECT_TRUE(manager.isEnabled());
    EXPECT_EQ(store.readBool(kKey), true);
    EXPECT_EQ(item.registerCalls, 1);
    EXPECT_EQ(item.currentStatus, Status::enabled);
}

TEST(LaunchAtLoginManagerTest, AFailedChangeSpringsBackAndASuccessfulOneClearsTheMessage) {
    MemorySettingsStore store;
    FakeLoginItem item;
    LaunchAtLoginManager manager(store, item);
    ASSERT_EQ(item.currentStatus, Status::enabled);

    item.failure = "Operation not permitted";
    QSignalSpy changes(&manager, &LaunchAtLoginManager::changed);
    manager.setEnabled(false);
    EXPECT_EQ(item.unregisterCalls, 1);
    EXPECT_TRUE(manager.isEnabled());
    EXPECT_EQ(store.readBool(kKey), true);
    EXPECT_EQ(manager.errorMessage(), "Operation not permitted");
    EXPECT_EQ(changes.count(), 1);

    // Setting the current value calls nothing and leaves the message alone.
    const int callsBefore = item.registerCalls + item.unregisterCalls;
    manager.setEnabled(true);
    EXPECT_EQ(item.registerCalls + item.unregisterCalls, callsBefore);
    EXPECT_EQ(manager.errorMessage(), "Operation not permitted");

    item.failure.reset();
    manager.setEnabled(false);
    EXPECT_FALSE(manager.isEnabled());
    EXPECT_EQ(store.readBool(kKey), false);
    EXPECT_EQ(manager.errorMessage(), std::nullopt);

    item.failure = "Disk full";
    manager.setEnabled(true);
    EXPECT_EQ(manager.errorMessage(), "Disk full");
    manager.clearErrorMessage();
    EXPECT_EQ(manager.errorMessage(), std::nullopt);
    EXPECT_FALSE(manager.isEnabled());
}

// The same, on the real autostart entry and settings file of a private home.
// The program lies in the private tree, and the tree itself may lie in the machine's temporary
// folder (where a build may well be): only the tree's own "tmp" counts as temporary here.
class LaunchAtLoginManagerOnDiskTest : public ::testing::Test {
protected:
    TemporaryHome home;
    QString entry = home.configHome() + "/autostart/vantaro.desktop";
    QString program = home.root() + "/opt/vantaro";
    XdgAutostartLoginItem item{
        program, XdgAutostartLoginItem::defaultEntryPath(), {home.root() + "/tmp"}};

    void SetUp() override { ASSERT_TRUE(writeExecutable(program, "#!/bin/sh\n")); }
};

TEST_F(LaunchAtLoginManagerOnDiskTest, FirstStartStoresTrueAndWritesTheEntry) {
    FileSettingsStore store;
    LaunchAtLoginManager manager(store, item);
    EXPECT_TRUE(manager.isEnabled());
    EXPECT_EQ(FileSettingsStore().readBool(kKey), true);
    EXPECT_EQ(item.status(), Status::enabled);
    EXPECT_EQ(manager.errorMessage(), std::nullopt);
}

TEST_F(LaunchAtLoginManagerOnDiskTest, AStoredFalseRemovesAnEntryAddedBehindItsBack) {
    ASSERT_EQ(item.registerItem(), std::nullopt);
    FileSettingsStore store;
    store.setValue(kKey, false);
    LaunchAtLoginManager manager(store, item);
    EXPECT_FALSE(manager.isEnabled());
    EXPECT_FALSE(QFile::exists(entry));
}

// Running as root, permission bits do not stop a write: the autostart folder is made a
// regular file instead, which stops everyone.
TEST_F(LaunchAtLoginManagerOnDiskTest, AnUnwritableAutostartFolderLeavesTheChoiceAsItWas) {
    FileSettingsStore store;
    store.setValue(kKey, false);
    LaunchAtLoginManager manager(store, item);
    ASSERT_TRUE(writeExecutable(home.configHome() + "/autostart", "in the way"));

    manager.setEnabled(true);
    EXPECT_FALSE(manager.isEnabled());
    EXPECT_EQ(FileSettingsStore().readBool(kKey), false);
    ASSERT_TRUE(manager.errorMessage().has_value());
    EXPECT_FALSE(manager.errorMessage()->isEmpty());
    EXPECT_EQ(item.status(), Status::notRegistered);
}

TEST_F(LaunchAtLoginManagerOnDiskTest, SettingTheCurrentValueTouchesNothing) {
    FileSettingsStore store;
    LaunchAtLoginManager manager(store, item);
    // Removed behind the program's back: only the next start puts it back.
    ASSERT_TRUE(QFile::remove(entry));
    QSignalSpy changes(&manager, &LaunchAtLoginManager::changed);
    manager.setEnabled(true);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(changes.count(), 0);
    LaunchAtLoginManager restarted(store, item);
    EXPECT_TRUE(QFile::exists(entry));
}

}  // namespace
}  // namespace vantaro
