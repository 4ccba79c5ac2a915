// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/shortcut_runner.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTest>

#include "unit/executable_file.h"
#include "unit/temporary_home.h"

namespace vantaro {
namespace {

using testing::readFile;
using testing::TemporaryHome;
using testing::writeRecordingProgram;

TEST(FolderShortcutRunnerTest, TheDefaultFolderFollowsTheConfigHome) {
    TemporaryHome home;
    EXPECT_EQ(FolderShortcutRunner::defaultFolder(), home.configHome() + "/vantaro/shortcuts");
}

TEST(FolderShortcutRunnerTest, RunsAShortcutOfTheFolderWithoutArguments) {
    TemporaryHome home;
    const QString folder = FolderShortcutRunner::defaultFolder();
    const QString marker = home.root() + "/ran-inner";
    ASSERT_TRUE(writeRecordingProgram(folder + "/Say hello", marker));
    FolderShortcutRunner runner;
    runner.run("Say hello");
    // No arguments: the recorded line is empty.
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(marker) == "\n"; }, 10000))
        << readFile(marker).toStdString();
}

// Names from a stored document are outside input: they may only ever mean a file directly
// inside the folder, and nothing reads them as a command line.
TEST(FolderShortcutRunnerTest, NamesThatAreNotPlainFileNamesRunNothing) {
    TemporaryHome home;
    const QString folder = FolderShortcutRunner::defaultFolder();
    const QString escaped = home.root() + "/ran-escaped";
    ASSERT_TRUE(writeRecordingProgram(folder + "/../x", escaped));
    ASSERT_TRUE(writeRecordingProgram(folder + "/sub/x", escaped));
    ASSERT_TRUE(writeRecordingProgram(home.root() + "/x", escaped));
    const QString witness = home.root() + "/ran-witness";
    ASSERT_TRUE(writeRecordingProgram(folder + "/witness", witness));
    const QString previousDirectory = QDir::currentPath();
    QDir::setCurrent(home.root());  // where a shell would have run "touch X"

    FolderShortcutRunner runner;
    for (const QString& name :
         {QString("a; touch X"), QString("$(id)"), QString("`id`"), QString("../x"),
          QString("sub/x"), home.root() + "/x", QString("   "), QString("."), QString(".."),
          QString("sub"), QString(), QString::fromUtf8("wit\0ness", 8)}) {
        runner.run(name);
    }
    // The witness was started last; once it has run, anything started before it has too.
    runner.run("witness");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(witness); }, 10000));
    EXPECT_FALSE(QFile::exists(escaped));
    EXPECT_FALSE(QFile::exists(home.root() + "/X"));
    EXPECT_FALSE(QFile::exists(folder + "/X"));
    QDir::setCurrent(previousDirectory);
}

TEST(FolderShortcutRunnerTest, AFileThatIsNotExecutableRunsNothing) {
    TemporaryHome home;
    const QString folder = FolderShortcutRunner::defaultFolder();
    const QString marker = home.root() + "/ran";
    ASSERT_TRUE(writeRecordingProgram(folder + "/plain", marker));
    QFile::setPermissions(folder + "/plain", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString witness = home.root() + "/ran-witness";
    ASSERT_TRUE(writeRecordingProgram(folder + "/witness", witness));

    FolderShortcutRunner runner;
    runner.run("plain");
    runner.run("witness");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(witness); }, 10000));
    EXPECT_FALSE(QFile::exists(marker));
}

}  // namespace
}  // namespace vantaro
