#include "app/single_instance.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace vantaro {
namespace {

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
    stranger.connectToServer(folder.filePath("vantaro.socket"));
    ASSERT_TRUE(stranger.waitForConnected(1000));
    stranger.write("quit\n");
    stranger.waitForBytesWritten(1000);
    EXPECT_FALSE(activations.wait(300));
}

TEST(SingleInstanceTest, ALeftoverSocketDoesNotBlockTheFirst) {
    QTemporaryDir folder;
    {
        QFile stale(folder.filePath("vantaro.socket"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance first(folder.path());
    EXPECT_TRUE(first.claim());
}

}  // namespace
}  // namespace vantaro
