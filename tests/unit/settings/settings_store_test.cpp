// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "settings/settings_store.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "settings/app_state.h"

namespace vantaro {
namespace {

// Exercises the file-backed store against a real file in a temporary directory that each test gets
// afresh. Tests either save through one store and read through a new one on the same path, or put
// text in the file before a store opens it. AppState sits on top of the store in some tests, to
// check its defaults and its restored settings.
class FileSettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("Vantaro/Vantaro.conf"); }
    void writeFile(const QByteArray& text) {
        // QFile does not create missing folders, and the temporary directory starts without this
        // subfolder.
        QDir().mkpath(dir.filePath("Vantaro"));
        QFile f(path());
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

TEST_F(FileSettingsStoreTest, SettingsSurviveARestartWithTheirTypes) {
    {
        // The inner block destroys the first state and store before the second pair opens the
        // path, which stands in for a restart.
        FileSettingsStore store(path());
        AppState state(store);
        state.setTrailLength(31.5);
        state.setSparks(false);
        state.applyPreset(Preset::viceCity);
        store.setValue("gestureSettings", QByteArray("{\"a\":1}"));
    }
    EXPECT_TRUE(QFile::exists(path()));
    FileSettingsStore store(path());
    AppState state(store);
    EXPECT_EQ(state.trailLength(), 31.5);
    EXPECT_FALSE(state.sparks());
    EXPECT_EQ(state.currentPreset(), Preset::viceCity);
    EXPECT_EQ(store.readData("gestureSettings"), QByteArray("{\"a\":1}"));
}

TEST_F(FileSettingsStoreTest, HandEditedValuesReadStrictly) {
    writeFile(
        "[General]\ntrailLength=abc\nlinger=0.75\nsparks=false\nhighContrast=yes\n"
        "baseWidth=nan\nglowSize=1e999\nsettingsTab=gestures\n");
    FileSettingsStore store(path());
    // Malformed numbers read as nullopt, not 0, so a caller can tell a bad value from a real zero.
    // The same holds for nan and for 1e999, which is beyond the range of a double.
    EXPECT_EQ(store.readDouble("trailLength"), std::nullopt);
    EXPECT_EQ(store.readDouble("linger"), 0.75);
    EXPECT_EQ(store.readBool("sparks"), false);
    EXPECT_EQ(store.readBool("highContrast"), std::nullopt);
    EXPECT_EQ(store.readDouble("baseWidth"), std::nullopt);
    EXPECT_EQ(store.readDouble("glowSize"), std::nullopt);
    EXPECT_EQ(store.readString("settingsTab"), QStringLiteral("gestures"));
    // The key exists and reads as a string, but plain text is not accepted as binary data.
    EXPECT_EQ(store.readData("settingsTab"), std::nullopt);
    EXPECT_EQ(store.readDouble("absent"), std::nullopt);
}

TEST_F(FileSettingsStoreTest, ReadingDoesNotCreateTheFile) {
    FileSettingsStore store(path());
    AppState state(store);
    // The default comes from AppState; neither building it nor reading from it may write that
    // default back.
    EXPECT_EQ(state.trailLength(), 25.0);
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(FileSettingsStoreTest, RemoveDeletesTheKey) {
    FileSettingsStore store(path());
    store.setValue("x", 1.0);
    store.remove("x");
    // The first store is still alive here, so the removal must show without waiting for its
    // destructor.
    FileSettingsStore again(path());
    EXPECT_FALSE(again.value("x").isValid());
}

// A process killed while saving can leave QSettings' lock file empty; QLockFile would wait
// its 30-second stale time for such a lock before the next save.
TEST_F(FileSettingsStoreTest, AnEmptyLockLeftByAKilledSaveHoldsNothingUp) {
    writeFile("[General]\ntrailLength=2\n");
    QFile lock(path() + ".lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();

    QElapsedTimer clock;
    clock.start();
    FileSettingsStore store(path());
    store.setValue("trailLength", 3.0);
    // Ten seconds leaves room for a slow machine yet stays well below the 30-second wait.
    EXPECT_LT(clock.elapsed(), 10000);
    // Guards against a save that is quick only because it gave up: the new value must be readable.
    EXPECT_EQ(FileSettingsStore(path()).readDouble("trailLength"), 3.0);
    EXPECT_FALSE(QFile::exists(path() + ".lock"));
}

// A FIFO there would wait for a writer for ever, before the panel or the trail ever showed.
TEST_F(FileSettingsStoreTest, WhatIsNoRegularFileReadsAsEmptyAndTheNextSaveReplacesIt) {
    QDir().mkpath(dir.filePath("Vantaro"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    {
        FileSettingsStore store(path());
        EXPECT_FALSE(store.value("trailLength").isValid());
        store.setValue("trailLength", 3.0);
    }
    EXPECT_TRUE(QFileInfo(path()).isFile());
    EXPECT_EQ(FileSettingsStore(path()).readDouble("trailLength"), 3.0);

    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QFile::link("/dev/zero", path()));
    EXPECT_FALSE(FileSettingsStore(path()).value("trailLength").isValid());
}

// A settings file linked from elsewhere (by a dotfile manager, say) stays linked.
TEST_F(FileSettingsStoreTest, ALinkedFileStaysLinked) {
    const QString elsewhere = dir.filePath("dotfiles/Vantaro.conf");
    QDir().mkpath(dir.filePath("dotfiles"));
    QDir().mkpath(dir.filePath("Vantaro"));
    ASSERT_TRUE(QFile::link(elsewhere, path()));
    FileSettingsStore(path()).setValue("trailLength", 3.0);
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(FileSettingsStore(elsewhere).readDouble("trailLength"), 3.0);
}

// A lock in the way that cannot be taken away (here a folder with a file in it) made every
// save wait for it for ever.
TEST_F(FileSettingsStoreTest, ALockThatCannotBeRemovedHoldsNoSaveUp) {
    writeFile("[General]\ntrailLength=2\nlinger=0.5\n");
    ASSERT_TRUE(QDir().mkpath(path() + ".lock/inside"));
    {
        FileSettingsStore store(path());
        store.setValue("trailLength", 3.0);
        store.setValue("sparks", false);
    }
    FileSettingsStore reread(path());
    EXPECT_EQ(reread.readDouble("trailLength"), 3.0);
    EXPECT_EQ(reread.readDouble("linger"), 0.5);
    EXPECT_EQ(reread.readBool("sparks"), false);
}

}  // namespace
}  // namespace vantaro
