// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include <gtest/gtest.h>
#include <QFile>
#include <QSettings>

#include "e2e/x11_desktop.h"
#include "platform/x11/x11_key_injector.h"

namespace vantaro::e2e {
namespace {

// When the X server goes away under a running Vantaro, it exits promptly with a failure
// status and leaves its settings as they were.
TEST(DisplayLossTest, ExitsWithFailureAndKeepsItsFiles) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    const QString settingsPath = desktop.home() + "/.config/Vantaro/Vantaro.conf";
    {
        QSettings settings(settingsPath, QSettings::IniFormat);
        settings.setValue("trailLength", 33.0);
        settings.setValue("sparks", false);
        // Stored already, so start-up has nothing of its own to write.
        settings.setValue("launchAtLogin", true);
    }
    QFile seeded(settingsPath);
    ASSERT_TRUE(seeded.open(QIODevice::ReadOnly));
    const QByteArray before = seeded.readAll();
    seeded.close();

    QProcess* vantaro = desktop.start(QStringLiteral(VANTARO_BIN_DIR "/vantaro"), {"--startup"});
    ASSERT_TRUE(vantaro->waitForStarted());
    // Up and running: it owns the toggle hot key's grab and stays alive.
    ASSERT_FALSE(vantaro->waitForFinished(2000)) << vantaro->readAllStandardError().toStdString();

    desktop.stopServer();
    ASSERT_TRUE(vantaro->waitForFinished(10000)) << "still running after the display went away";
    EXPECT_EQ(vantaro->exitStatus(), QProcess::NormalExit) << "it should exit, not crash";
    EXPECT_NE(vantaro->exitCode(), 0);

    QFile after(settingsPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

// The server goes away under a key injector that used it: later presses do nothing, they never
// crash the program.
TEST(DisplayLossTest, KeyPressesAfterTheServerIsGoneDoNothing) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    X11KeyInjector keys(desktop.display());
    keys.press(13, 0);  // W
    desktop.stopServer();
    for (int i = 0; i < 3; ++i)
        keys.press(13, 0);
    SUCCEED();
}

}  // namespace
}  // namespace vantaro::e2e
