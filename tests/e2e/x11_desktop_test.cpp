// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "e2e/x11_desktop.h"

#include <gtest/gtest.h>

#include "platform/x11/x11_compositor_monitor.h"

namespace vantaro::e2e {
namespace {

TEST(X11DesktopTest, WindowManagerAndCompositorAreUp) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    EXPECT_TRUE(desktop.hasRootProperty("_NET_SUPPORTING_WM_CHECK"));
    // By X convention the compositing manager of screen 0 owns this selection, so an owner shows
    // more than a started process.
    EXPECT_TRUE(desktop.selectionHasOwner("_NET_WM_CM_S0"));

    const QImage shot = desktop.screenshot();
    EXPECT_EQ(shot.size(), QSize(1280, 800));

    X11CompositorMonitor monitor(desktop.display());
    EXPECT_TRUE(monitor.isRunning());
    desktop.stopCompositor();
    // Polled for up to the default five seconds, because the change may reach the monitor some
    // time after the call returns.
    EXPECT_TRUE(X11Desktop::waitFor([&] { return !monitor.isRunning(); }));
    EXPECT_TRUE(desktop.startCompositor());
    EXPECT_TRUE(X11Desktop::waitFor([&] { return monitor.isRunning(); }));
}

TEST(X11DesktopTest, XdotoolDrivesThePointer) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    desktop.xdotool({"mousemove", "321", "123"});
    // With --shell the answer has one NAME=value pair per line; sections 0 to 1 keep the X and Y
    // lines and drop the screen and window after them.
    EXPECT_EQ(desktop.xdotool({"getmouselocation", "--shell"}).section('\n', 0, 1), "X=321\nY=123");
}

TEST(X11DesktopTest, TwoMonitorsAndATray) {
    X11Desktop desktop(X11Desktop::Options{.tray = true});
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    ASSERT_TRUE(desktop.splitIntoTwoMonitors());
    const QString monitors = desktop.run("xrandr", {"--listmonitors"});
    EXPECT_TRUE(monitors.startsWith("Monitors: 2")) << monitors.toStdString();
    // RIGHT is one of the two halves made above, so the count must fall from 2 to 1.
    EXPECT_TRUE(desktop.removeMonitor("RIGHT"));
    EXPECT_TRUE(desktop.run("xrandr", {"--listmonitors"}).startsWith("Monitors: 1"));
}

}  // namespace
}  // namespace vantaro::e2e
