// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/single_instance.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <string>

#include "platform/local_instance_socket.h"
#include "support/while_serving.h"

namespace vantaro {
namespace {

using testing::whileServing;

// One launch of the program in a session: its channel (the private socket; these tests run
// without a session bus) and the instance deciding over it.
struct Launch {
    Launch(const QString& folder, const std::string& session)
        : channel(folder, session), instance({&channel}) {}
    LocalInstanceSocket channel;
    SingleInstance instance;
};

TEST(SingleInstanceTest, ALaterLaunchAsksTheFirstToShowItself) {
    QTemporaryDir folder;
    Launch first(folder.path(), "s/:0");
    ASSERT_EQ(first.instance.claim(), SingleInstance::Claim::first);
    QSignalSpy activations(&first.instance, &SingleInstance::activationRequested);

    Launch second(folder.path(), "s/:0");
    EXPECT_EQ(whileServing([&] { return second.instance.claim(); }),
              SingleInstance::Claim::handedOver);
    EXPECT_EQ(activations.size(), 1);

    // Anything but a request is dropped.
    QLocalSocket stranger;
    stranger.connectToServer(first.channel.socketPath());
    ASSERT_TRUE(stranger.waitForConnected(1000));
    stranger.write("Quit s/:0\n");
    stranger.waitForBytesWritten(1000);
    EXPECT_FALSE(activations.wait(300));
}

TEST(SingleInstanceTest, ToggleRequestsReachTheRunningOneAndStartNothing) {
    QTemporaryDir folder;
    Launch command(folder.path(), "s/:0");
    EXPECT_EQ(command.instance.requestToggle(), InstanceReply::notRunning);
    EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "nothing was left behind";

    Launch first(folder.path(), "s/:0");
    ASSERT_EQ(first.instance.claim(), SingleInstance::Claim::first);
    QSignalSpy toggles(&first.instance, &SingleInstance::toggleRequested);
    QSignalSpy activations(&first.instance, &SingleInstance::activationRequested);
    // Confirmed only once the running one has toggled.
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(whileServing([&] { return command.instance.requestToggle(); }),
                  InstanceReply::confirmed);
        EXPECT_EQ(toggles.size(), i);
    }
    EXPECT_EQ(activations.size(), 0);
}

// A program that holds its session but never answers (stopped, or hung) is no success.
TEST(SingleInstanceTest, AHolderThatDoesNotAnswerIsNoSuccess) {
    QTemporaryDir folder;
    Launch hung(folder.path(), "s/:0");
    ASSERT_EQ(hung.instance.claim(), SingleInstance::Claim::first);
    QSignalSpy toggles(&hung.instance, &SingleInstance::toggleRequested);

    Launch command(folder.path(), "s/:0");
    EXPECT_EQ(command.instance.requestToggle(), InstanceReply::noAnswer);  // no events handled
    EXPECT_FALSE(command.instance.problem().isEmpty());
    EXPECT_EQ(toggles.size(), 0);
}

// A second desktop session of the same user, with the same runtime folder, runs its own
// program: a launch there neither ends at once nor opens the other session's panel.
TEST(SingleInstanceTest, EachSessionHasItsOwnInstance) {
    QTemporaryDir folder;
    Launch first(folder.path(), "1/:0");
    ASSERT_EQ(first.instance.claim(), SingleInstance::Claim::first);
    QSignalSpy activations(&first.instance, &SingleInstance::activationRequested);
    QSignalSpy toggles(&first.instance, &SingleInstance::toggleRequested);

    Launch otherCommand(folder.path(), "2/:1");
    EXPECT_EQ(whileServing([&] { return otherCommand.instance.requestToggle(); }),
              InstanceReply::notRunning);
    Launch other(folder.path(), "2/:1");
    EXPECT_EQ(other.instance.claim(), SingleInstance::Claim::first);
    EXPECT_EQ(activations.size(), 0);
    EXPECT_EQ(toggles.size(), 0);
}

// Without a channel it can hold, a launch says why instead of ending without a word.
TEST(SingleInstanceTest, ALaunchThatCannotClaimItsSessionSaysWhy) {
    QTemporaryDir root;
    const QString open = root.filePath("open");
    ASSERT_TRUE(QDir().mkpath(open));
    QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    for (const QString& folder : {QString(), open}) {
        Launch launch(folder, "s/:0");
        EXPECT_EQ(launch.instance.claim(), SingleInstance::Claim::failed);
        EXPECT_TRUE(launch.instance.problem().contains("not private"))
            << launch.instance.problem().toStdString();
    }
}

}  // namespace
}  // namespace vantaro
