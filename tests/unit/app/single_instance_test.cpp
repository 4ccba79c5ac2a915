// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace vantaro {
namespace {

// Checks how launches that share a folder find each other. claim() succeeds for the first
// instance; a later one fails to claim and asks the first, over a local socket, to show itself,
// while requestToggle sends its own request without claiming anything. Both sides live in one
// process here, so the spies' wait() has to run the event loop for a request to come through as a
// signal. Temporary folders keep the tests apart from each other and from a real running instance.
TEST(SingleInstanceTest, ALaterLaunchAsksTheFirstToShowItself) {
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy activations(&first, &SingleInstance::activationRequested);

    SingleInstance second(folder.path());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(activations.wait(3000));
    EXPECT_EQ(activations.size(), 1);

    // Anything but the one request is dropped.
    QLocalSocket stranger;
    // Connects to the socket by its path, as any program of the same user could.
    stranger.connectToServer(folder.filePath("vantaro.socket"));
    ASSERT_TRUE(stranger.waitForConnected(1000));
    stranger.write("quit\n");
    stranger.waitForBytesWritten(1000);
    // A wait that must fail uses up its full time, so 300 ms is what this check costs on each good
    // run.
    EXPECT_FALSE(activations.wait(300));
}

// The lock and the socket must live where nobody else can reach them: a runtime folder that is
// unset or not private to us is replaced by a private one under the cache folder.
TEST(SingleInstanceTest, AnUnusableRuntimeFolderFallsBackToAPrivateOne) {
    QTemporaryDir root;
    const QString cache = root.filePath("cache/vantaro");
    const QString ours = root.filePath("ours");
    const QString open = root.filePath("open");
    const QString theirs = root.filePath("theirs");
    // All three exist and differ in one respect each: `open` has the wrong mode, and `theirs` has
    // the right mode but the wrong owner.
    for (const QString& folder : {ours, open, theirs})
        ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(ours).constData(), 0700);
    ::chmod(QFile::encodeName(open).constData(), 0755);
    ::chmod(QFile::encodeName(theirs).constData(), 0700);
    // Giving a folder to another user needs root rights on Linux; without them the test ends here.
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    struct Case {
        QString runtime;
        QString expected;
    };
    // One row for each reason to refuse: unset, open to others, owned by someone else, and
    // missing. Only the first row keeps the folder it was given.
    const Case cases[] = {
        {ours, ours},
        {QString(), cache + "/runtime"},
        {open, cache + "/runtime"},
        {theirs, cache + "/runtime"},
        {root.filePath("missing"), cache + "/runtime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtime.toStdString());
        const QString folder = SingleInstance::privateFolder(c.runtime, cache);
        EXPECT_EQ(folder, c.expected);
        // The word struct is needed, since stat is also the name of the function called below.
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        // st_mode also carries the file type, so it is masked down to the permission bits before
        // the comparison.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(info.st_uid, ::geteuid());
    }
    // The folder is then used for real: the lock has to appear in it.
    SingleInstance instance(SingleInstance::privateFolder(QString(), cache));
    EXPECT_TRUE(instance.claim());
    EXPECT_TRUE(QFile::exists(cache + "/runtime/vantaro.lock"));
}

TEST(SingleInstanceTest, ToggleRequestsReachTheRunningOneAndStartNothing) {
    QTemporaryDir folder;
    EXPECT_FALSE(SingleInstance::requestToggle(folder.path())) << "none runs";
    // Asking must leave no lock behind, or the request itself would look like a running instance.
    EXPECT_FALSE(QFile::exists(folder.filePath("vantaro.lock")));

    SingleInstance first(folder.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy toggles(&first, &SingleInstance::toggleRequested);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);
    EXPECT_TRUE(SingleInstance::requestToggle(folder.path()));
    // wait() counts only signals that arrive after it has begun, so each request gets a wait of
    // its own.
    EXPECT_TRUE(toggles.wait(3000));
    EXPECT_EQ(activations.size(), 0);
    EXPECT_TRUE(SingleInstance::requestToggle(folder.path()));
    EXPECT_TRUE(toggles.wait(3000));
    // The second request is not swallowed as a repeat of the first.
    EXPECT_EQ(toggles.size(), 2);
}

TEST(SingleInstanceTest, ALeftoverSocketDoesNotBlockTheFirst) {
    QTemporaryDir folder;
    {
        // A plain file takes the place of a socket left by an earlier run. The inner block closes
        // it before claim() meets it.
        QFile stale(folder.filePath("vantaro.socket"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance first(folder.path());
    EXPECT_TRUE(first.claim());
}

}  // namespace
}  // namespace vantaro
