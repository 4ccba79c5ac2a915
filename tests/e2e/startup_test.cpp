// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QThread>

#include "e2e/x11_desktop.h"
#include "support/local_http_server.h"

namespace vantaro::e2e {
namespace {

// The real program started on a desktop with a tray, a window manager and a compositor, its
// update service a local server that answers "no update".
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString(); }

    QProcess* launch(const QStringList& args = {}) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("TRAIL_API_BASE_URL"), updates.baseURL());
        return desktop.start(QStringLiteral(VANTARO_BIN_DIR "/vantaro"), args, env);
    }

    // Waits while answering the update server.
    template <typename F>
    static bool waitFor(F condition, int timeoutMs = 10000) {
        return X11Desktop::waitFor(
            [&] {
                QCoreApplication::processEvents();
                return condition();
            },
            timeoutMs);
    }
    void pause(int ms) {
        waitFor([] { return false; }, ms);
    }

    QVariant setting(const char* key) const {
        return QSettings(desktop.home() + "/.config/Vantaro/Vantaro.conf", QSettings::IniFormat)
            .value(key);
    }

    // The ids of the visible windows with exactly this title.
    QStringList windowsNamed(const QString& title) {
        return desktop.xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"})
            .split('\n', Qt::SkipEmptyParts);
    }

    // Whether an icon has docked in the tray: the tray window has a child window.
    bool iconDocked() {
        const QStringList trays =
            desktop.xdotool({"search", "--classname", "trayer"}).split('\n', Qt::SkipEmptyParts);
        for (const QString& tray : trays) {
            if (desktop.run("xwininfo", {"-children", "-id", tray}).contains("child:"))
                return true;
        }
        return false;
    }

    // Ready: the program has written its first settings and registered its hot key.
    bool ready() { return setting("launchAtLogin").toBool() && iconDocked(); }

    X11Desktop desktop{{.tray = true}};
    test::LocalHttpServer updates{[] { return test::LocalHttpServer::answer(204); }};
};

TEST_F(StartupTest, FirstLaunchDocksWelcomesAndChecksForUpdatesOnce) {
    ASSERT_TRUE(updates.isListening());
    QProcess* app = launch();
    ASSERT_TRUE(waitFor([&] { return ready(); }, 20000)) << app->readAllStandardError().data();

    ASSERT_TRUE(waitFor([&] { return windowsNamed("Welcome to Vantaro").size() == 1; }));
    EXPECT_TRUE(waitFor([&] { return setting("hasShownMenuBarWelcome").toBool(); }));

    // Return presses "Open Vantaro": the welcome window gives way to the controls window.
    const QString welcome = windowsNamed("Welcome to Vantaro").first();
    desktop.xdotool({"windowactivate", "--sync", welcome, "key", "Return"});
    EXPECT_TRUE(waitFor([&] { return windowsNamed("Welcome to Vantaro").isEmpty(); }));
    EXPECT_TRUE(waitFor([&] { return windowsNamed("Vantaro").size() == 1; }));

    pause(1000);
    ASSERT_EQ(updates.requestLines().size(), 1);
    EXPECT_TRUE(updates.requestLines().first().startsWith("GET /api/update?currentVersion="))
        << updates.requestLines().first().data();
}

TEST_F(StartupTest, LoginLaunchShowsNoWelcome) {
    launch({"--startup"});
    ASSERT_TRUE(waitFor([&] { return ready(); }, 20000));
    pause(1500);
    EXPECT_TRUE(windowsNamed("Welcome to Vantaro").isEmpty());
    EXPECT_FALSE(setting("hasShownMenuBarWelcome").toBool());
}

TEST_F(StartupTest, SecondLaunchOpensTheFirstOnesPanelAndEnds) {
    QProcess* first = launch({"--startup"});
    ASSERT_TRUE(waitFor([&] { return ready(); }, 20000));
    EXPECT_TRUE(windowsNamed("Vantaro").isEmpty());

    QProcess* second = launch();
    ASSERT_TRUE(waitFor([&] { return second->state() == QProcess::NotRunning; }));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(waitFor([&] { return windowsNamed("Vantaro").size() == 1; }));
    EXPECT_EQ(first->state(), QProcess::Running);
}

}  // namespace
}  // namespace vantaro::e2e
