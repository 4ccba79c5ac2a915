// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "overlay/overlay_safety_monitor.h"

#include <gtest/gtest.h>
#include <QTest>

#include "platform/active_window_watcher.h"
#include "platform/compositor_monitor.h"
#include "platform/session_watcher.h"
#include "support/fake_active_window_watcher.h"
#include "support/fake_compositor_monitor.h"
#include "support/fake_session_watcher.h"

namespace vantaro {
namespace {

// Drives an OverlaySafetyMonitor through fakes for the active window, the session and the
// compositing manager, plus a plain flag for secure input. The monitor turns these into two
// answers, isSuppressed() and isComposited(), and calls back when one of them changes. The fakes
// announce their changes, so those answers are checked straight away, while the secure input flag
// is noticed on a later tick and needs the event loop to run. The fixture counts callbacks and
// window queries. The tests without the fixture set up the fakes first and build the monitor
// afterwards, to check what it knows from the start.
class OverlaySafetyMonitorTest : public ::testing::Test {
protected:
    // The callback is set once the monitor exists, so changes counts from zero and leaves out
    // whatever the monitor found while it was being built.
    OverlaySafetyMonitorTest() {
        monitor.setOnChange([this] { ++changes; });
    }

    // Like the real watcher, the fake also announces the activation.
    void activate(std::optional<std::string> windowClass) {
        activeWindow.activate(std::move(windowClass));
    }

    // The fakes and the two values read by the lambdas are declared before the monitor, so they
    // exist when it is built and outlive it when the fixture is destroyed.
    FakeActiveWindowWatcher activeWindow;
    FakeSessionWatcher session;
    FakeCompositorMonitor compositor;
    bool secureInput = false;
    // Lets a test see that ticks have really passed, instead of trusting a fixed delay.
    int frontmostQueries = 0;
    OverlaySafetyMonitor monitor{[this] {
                                     ++frontmostQueries;
                                     return activeWindow.activeWindowClass();
                                 },
                                 [this] { return secureInput; }, activeWindow, session, compositor};
    int changes = 0;
};

TEST_F(OverlaySafetyMonitorTest, SuppressingClassesMatchExactly) {
    struct Case {
        std::optional<std::string> windowClass;
        bool suppressed;
    };
    // The near misses pin down an exact match: a different case, a longer name and a shorter one
    // do not suppress. Neither does an unknown or empty class. One monitor goes through the whole
    // list, so each verdict must also replace the one before it.
    for (const Case& c :
         {Case{"Pinentry-gtk-2", true}, Case{"Gcr-prompter", true},
          Case{"Polkit-gnome-authentication-agent-1", true}, Case{"Gnome-ssh-askpass", true},
          Case{"org.gnome.Software", true}, Case{"XTerm", false}, Case{std::nullopt, false},
          Case{"", false}, Case{"pinentry-gtk-2", false}, Case{"Pinentry-gtk-2-extra", false},
          Case{"org.gnome.software", false}, Case{"Gcr", false}}) {
        activate(c.windowClass);
        EXPECT_EQ(monitor.isSuppressed(), c.suppressed) << c.windowClass.value_or("(none)");
    }
}

TEST_F(OverlaySafetyMonitorTest, CallsBackOncePerChangeAndNeverForARepeatedVerdict) {
    activate("Gnome-ssh-askpass");
    EXPECT_EQ(changes, 1);
    // From one prompt to another the verdict stays "suppressed", so no second callback comes.
    activate("Gcr-prompter");
    EXPECT_EQ(changes, 1);
    activate("XTerm");
    EXPECT_EQ(changes, 2);
    // Many ticks with nothing new.
    const int queries = frontmostQueries;
    // Waits for three more window queries. If the ticks stopped, this would fail, so the unchanged
    // count below cannot pass merely because nothing ran.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frontmostQueries >= queries + 3; }, 2000));
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(monitor.isSuppressed());
}

TEST_F(OverlaySafetyMonitorTest, SecureInputIsPolledEveryTick) {
    // Setting the flag announces nothing. The monitor can find out only by asking again on a tick.
    secureInput = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return monitor.isSuppressed(); }, 2000));
    EXPECT_EQ(changes, 1);
    secureInput = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !monitor.isSuppressed(); }, 2000));
    EXPECT_EQ(changes, 2);
}

TEST_F(OverlaySafetyMonitorTest, AnInactiveSessionSuppressesAndBecomingActiveLooksAgain) {
    session.setActive(false);
    EXPECT_TRUE(monitor.isSuppressed());
    EXPECT_EQ(changes, 1);
    // While inactive, nothing else matters.
    activate("XTerm");
    EXPECT_TRUE(monitor.isSuppressed());
    // Back to active with a prompt in front: still suppressed, and no callback for it.
    activeWindow.activate("Pinentry-gtk-2");
    // The reason changes from the inactive session to the prompt, but the verdict is true before
    // and after, so changes stays at 1. The window has to be looked at here, or the overlay would
    // show over the prompt.
    session.setActive(true);
    EXPECT_TRUE(monitor.isSuppressed());
    EXPECT_EQ(changes, 1);
    activate("XTerm");
    EXPECT_FALSE(monitor.isSuppressed());
    EXPECT_EQ(changes, 2);
}

TEST_F(OverlaySafetyMonitorTest, NoCompositingManagerChangesTheLookNotTheSuppression) {
    EXPECT_TRUE(monitor.isComposited());
    compositor.setRunning(false);
    EXPECT_FALSE(monitor.isComposited());
    EXPECT_FALSE(monitor.isSuppressed());
    // The callback also reports a change of isComposited() alone. The prompt then makes it 2, and
    // the returning compositing manager 3, although the overlay stays suppressed.
    EXPECT_EQ(changes, 1);
    // A prompt still suppresses without one.
    activate("Gcr-prompter");
    EXPECT_TRUE(monitor.isSuppressed());
    EXPECT_FALSE(monitor.isComposited());
    compositor.setRunning(true);
    EXPECT_TRUE(monitor.isComposited());
    EXPECT_TRUE(monitor.isSuppressed());
    EXPECT_EQ(changes, 3);
}

TEST(OverlaySafetyMonitorStartTest, AMonitorMadeWhileSuppressedKnowsAtOnce) {
    FakeActiveWindowWatcher activeWindow;
    activeWindow.activate("Gcr-prompter");
    FakeSessionWatcher session;
    FakeCompositorMonitor compositor;
    // Nothing is announced after this line, so the right answer can come only from a look during
    // construction.
    OverlaySafetyMonitor monitor([&] { return activeWindow.activeWindowClass(); },
                                 [] { return false; }, activeWindow, session, compositor);
    EXPECT_TRUE(monitor.isSuppressed());
}

TEST(OverlaySafetyMonitorStartTest, AMonitorMadeWithoutACompositingManagerKnowsAtOnce) {
    FakeActiveWindowWatcher activeWindow;
    FakeSessionWatcher session;
    FakeCompositorMonitor compositor;
    compositor.setRunning(false);
    OverlaySafetyMonitor monitor([&] { return activeWindow.activeWindowClass(); },
                                 [] { return false; }, activeWindow, session, compositor);
    EXPECT_FALSE(monitor.isComposited());
    EXPECT_FALSE(monitor.isSuppressed());
}

TEST(OverlaySafetyMonitorStartTest,
     AMonitorMadeWhileTheSessionIsInactiveSuppressesUntilItIsActive) {
    FakeActiveWindowWatcher activeWindow;
    FakeSessionWatcher session;
    // Set before the monitor exists, so there is no announcement for it to hear. It has to ask the
    // session for its state.
    session.setActive(false);
    FakeCompositorMonitor compositor;
    OverlaySafetyMonitor monitor([&] { return activeWindow.activeWindowClass(); },
                                 [] { return false; }, activeWindow, session, compositor);
    EXPECT_TRUE(monitor.isSuppressed());
    // No prompt is in front and secure input is off, so a refresh that looked at those alone would
    // wrongly lift the suppression.
    monitor.refresh();
    EXPECT_TRUE(monitor.isSuppressed()) << "a later look still knows the session is inactive";
    session.setActive(true);
    EXPECT_FALSE(monitor.isSuppressed());
}

}  // namespace
}  // namespace vantaro
