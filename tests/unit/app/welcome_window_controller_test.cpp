// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/welcome_window_controller.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/welcome_launch_context.h"
#include "settings/settings_store.h"

namespace vantaro {
namespace {

// Holds a welcome controller on a settings store in memory, with a factory that counts how often
// the controls window is built. The tests follow its path: showIfNeeded() opens the welcome window
// on a normal first launch and stores a flag, the flag keeps later launches quiet, and Return
// leads on to the controls window. Windows are closed in two steps, close() and then
// processEvents(), before the controller is asked whether it still has them.
class WelcomeWindowControllerTest : public ::testing::Test {
protected:
    MemorySettingsStore defaults;
    int built = 0;
    WelcomeWindowController controller{defaults, [this] {
                                           ++built;
                                           return new QLabel(QStringLiteral("controls"));
                                       }};
};

TEST_F(WelcomeWindowControllerTest, LoginLaunchesShowNothingAndLeaveTheFlag) {
    controller.showIfNeeded(true);
    EXPECT_EQ(controller.welcomeWindow(), nullptr);
    // An invalid value means the flag was never written, which is stronger than finding it false:
    // a login launch must not use up the one showing.
    EXPECT_FALSE(defaults.value(WelcomeWindowController::shownKey).isValid());

    // The same controller is asked again, so the quiet launch before has not spoiled it either.
    controller.showIfNeeded(false);
    ASSERT_NE(controller.welcomeWindow(), nullptr);
    EXPECT_EQ(controller.welcomeWindow()->windowTitle(), QStringLiteral("Welcome to Vantaro"));
    EXPECT_TRUE(controller.welcomeWindow()->isVisible());
    EXPECT_EQ(controller.welcomeWindow()->width(), 440);
    // Only a lower bound, as the height depends on the fonts of the machine, while the width is
    // fixed.
    EXPECT_GE(controller.welcomeWindow()->height(), 370);
    EXPECT_EQ(defaults.readBool(WelcomeWindowController::shownKey), true);
}

TEST_F(WelcomeWindowControllerTest, OnceShownNeverAgain) {
    controller.showIfNeeded(false);
    ASSERT_NE(controller.welcomeWindow(), nullptr);
    controller.welcomeWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(controller.welcomeWindow(), nullptr);

    // A second controller on the same store plays the next launch; only the stored flag links the
    // two.
    WelcomeWindowController nextLaunch(defaults, [] { return new QWidget; });
    nextLaunch.showIfNeeded(false);
    EXPECT_EQ(nextLaunch.welcomeWindow(), nullptr);
}

TEST_F(WelcomeWindowControllerTest, ReturnOpensTheControlsWindowOnce) {
    controller.showIfNeeded(false);
    QWidget* welcome = controller.welcomeWindow();
    ASSERT_NE(welcome, nullptr);
    // Activated by hand, so that the key press does not depend on a window manager giving focus.
    QApplication::setActiveWindow(welcome);
    QTest::keyClick(welcome->findChildren<QPushButton*>().first(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(controller.welcomeWindow(), nullptr);
    QWidget* controls = controller.controlsWindow();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->windowTitle(), QStringLiteral("Vantaro"));
    EXPECT_EQ(built, 1);

    // While open it is only brought to the front; once closed a new one is built.
    controller.openControls();
    // The same pointer and an unchanged count together show that the open window was reused.
    EXPECT_EQ(controller.controlsWindow(), controls);
    EXPECT_EQ(built, 1);
    controls->close();
    QApplication::processEvents();
    EXPECT_EQ(controller.controlsWindow(), nullptr);
    controller.openControls();
    EXPECT_NE(controller.controlsWindow(), nullptr);
    EXPECT_EQ(built, 2);
}

// The height is the visible height less 100, kept between 240 and 720: 600 gives 500, 300 would
// give 200 and is raised to 240, and 1400 is cut to 720. Without a known screen the upper limit is
// used.
TEST(WelcomeWindowControllerHeight, FollowsTheVisibleScreenHeight) {
    struct Case {
        std::optional<int> visible;
        int expected;
    };
    for (const Case& c : {Case{600, 500}, Case{300, 240}, Case{820, 720}, Case{1400, 720},
                          Case{std::nullopt, 720}}) {
        EXPECT_EQ(WelcomeWindowController::controlsHeight(c.visible), c.expected);
    }
}

// The argument has to match in full, at any position, even the first; "--startup=1" and "-startup"
// do not count.
TEST(WelcomeLaunchContextTest, OnlyTheStartupArgumentMarksALoginLaunch) {
    EXPECT_TRUE(WelcomeLaunchContext::isLoginLaunch({"/usr/bin/vantaro", "--startup"}));
    EXPECT_TRUE(WelcomeLaunchContext::isLoginLaunch({"--startup"}));
    EXPECT_FALSE(WelcomeLaunchContext::isLoginLaunch({"/usr/bin/vantaro"}));
    EXPECT_FALSE(
        WelcomeLaunchContext::isLoginLaunch({"/usr/bin/vantaro", "--startup=1", "-startup"}));
}

}  // namespace
}  // namespace vantaro
