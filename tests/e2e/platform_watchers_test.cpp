// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "e2e/x11_desktop.h"
#include "platform/session_watcher.h"
#include "platform/x11/x11_active_window_watcher.h"
#include "platform/x11/x11_display_link.h"
#include "platform/x11/x11_keyboard_grab_probe.h"
#include "platform/x11/xcb_connection.h"

namespace vantaro::e2e {
namespace {

// Runs this thread's event loop for `ms` milliseconds.
void runEventLoop(int ms) {
    // The timer ends this nested loop, so events on this thread are still delivered while the
    // caller waits.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Polls until the condition holds or the time is up, handling this thread's Qt events before each
// look so that the objects under test can react. With a condition that is always false it becomes
// a fixed wait: settle([] { return false; }, 300) handles events for about 300 ms.
template <typename F>
bool settle(F condition, int timeoutMs = 5000) {
    return X11Desktop::waitFor(
        [&] {
            QCoreApplication::processEvents();
            return condition();
        },
        timeoutMs);
}

TEST(ActiveWindowWatcherTest, FollowsTheActiveWindowsClassAndPid) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    X11ActiveWindowWatcher watcher(desktop.display());
    int changes = 0;
    QObject::connect(&watcher, &ActiveWindowWatcher::activeWindowChanged, [&] { ++changes; });
    // No client has been started yet, so there is no window to name.
    EXPECT_EQ(watcher.activeWindowClass(), std::nullopt);

    QProcess* first = desktop.start("xterm", {"-class", "Gnome-ssh-askpass"});
    ASSERT_TRUE(settle([&] { return watcher.activeWindowClass() == "Gnome-ssh-askpass"; }, 15000))
        << watcher.activeWindowClass().value_or("(none)");
    EXPECT_EQ(watcher.activeWindowPid(), first->processId());
    EXPECT_GE(changes, 1);

    // The window manager may leave _NET_ACTIVE_WINDOW naming the window that is gone.
    first->kill();
    EXPECT_TRUE(settle([&] { return !watcher.activeWindowClass(); }, 15000))
        << watcher.activeWindowClass().value_or("(none)");

    // A second window shows that losing the active window does not end the watching.
    desktop.start("xterm", {"-class", "Second"});
    ASSERT_TRUE(settle([&] { return watcher.activeWindowClass() == "Second"; }, 15000));
}

// A client holding the keyboard (as screen lockers do) is seen; the probe's own grab is gone
// at once, so it never gets in anyone's way.
TEST(KeyboardGrabProbeTest, SeesAnotherClientsGrabAndLeavesNoneBehind) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    X11KeyboardGrabProbe probe(desktop.display());
    EXPECT_FALSE(probe.keyboardGrabbedElsewhere());
    {
        // This connection closes at the end of the block, and the X server then drops the grab it
        // holds; the wait after the block relies on that.
        XcbConnection locker(desktop.display());
        ASSERT_TRUE(locker.isUp());
        auto grab = [&locker] {
            xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
                locker.get(),
                xcb_grab_keyboard(locker.get(), 0, locker.root(), XCB_CURRENT_TIME,
                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                nullptr);
            // A null reply counts as not granted. The status is read before the reply is freed,
            // which xcb leaves to the caller.
            const bool granted = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
            free(reply);
            return granted;
        };
        // Granted: the probe released its own grab.
        ASSERT_TRUE(grab());
        EXPECT_TRUE(probe.keyboardGrabbedElsewhere());
    }
    EXPECT_TRUE(X11Desktop::waitFor([&] { return !probe.keyboardGrabbedElsewhere(); }));
    // With no server to ask, the probe has to answer true: a keyboard it cannot check counts as
    // grabbed.
    X11KeyboardGrabProbe unreachable(QStringLiteral(":999"));
    EXPECT_TRUE(unreachable.keyboardGrabbedElsewhere());
}

TEST(DisplayLinkTest, PacesByThePresentExtension) {
    X11Desktop desktop(X11Desktop::Options{.windowManager = false, .compositor = false});
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    int calls = 0;
    double period = 0;
    X11DisplayLink link(
        0, 60.0,
        [&](double p) {
            period = p;
            ++calls;
        },
        desktop.display());
    EXPECT_TRUE(link.usesPresent());
    link.start();
    ASSERT_TRUE(settle([&] { return calls >= 5; }));
    // Xvfb's refreshes are simulated; whatever their rate, the period follows them.
    EXPECT_GT(period, 0.001);
    EXPECT_LT(period, 1.0);
    // Stopped right after a refresh, with the next one asked for: that one calls nobody.
    link.stop();
    const int stopped = calls;
    // Gives the refresh already asked for time to arrive, so that an unwanted call would show up
    // in the count.
    runEventLoop(100);
    EXPECT_EQ(calls, stopped);
    link.start();
    EXPECT_TRUE(settle([&] { return calls >= stopped + 3; })) << "a stopped link starts again";
    EXPECT_TRUE(link.usesPresent());
}

// Where Present stops answering for good, the timer paces the refreshes from then on: the
// window paced goes away with its client, or the X server goes away.
TEST(DisplayLinkTest, FallsBackToTheTimerWhenPresentCannotAnswer) {
    for (const bool serverGoes : {false, true}) {
        X11Desktop desktop(X11Desktop::Options{.windowManager = false, .compositor = false});
        ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
        // The window gets a connection of its own, so that closing it destroys the window while
        // the X server and the link's connection stay up.
        auto owner = std::make_unique<XcbConnection>(desktop.display());
        ASSERT_TRUE(owner->isUp());
        const xcb_window_t window = xcb_generate_id(owner->get());
        xcb_create_window(owner->get(), XCB_COPY_FROM_PARENT, window, owner->root(), 0, 0, 100, 100,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // Waits for the server to handle the request, so the window exists and is mapped before
        // the link uses it from another connection. An error would be returned for the caller to
        // free; without one, freeing null does nothing.
        std::free(xcb_request_check(owner->get(), xcb_map_window_checked(owner->get(), window)));
        int calls = 0;
        X11DisplayLink link(
            window, 60.0, [&](double) { ++calls; }, desktop.display());
        // Present has to be in use and delivering refreshes first, or the later switch away from
        // it would prove nothing.
        ASSERT_TRUE(link.usesPresent());
        link.start();
        ASSERT_TRUE(settle([&] { return calls >= 3; }));
        if (serverGoes) {
            desktop.stopServer();
        } else {
            owner.reset();
        }
        EXPECT_TRUE(settle([&] { return !link.usesPresent(); })) << serverGoes;
        // Counted from after the switch, so refreshes that Present delivered earlier cannot
        // satisfy the next check.
        const int fallen = calls;
        EXPECT_TRUE(settle([&] { return calls >= fallen + 3; })) << serverGoes;
    }
}

// A stand-in for systemd-logind on the desktop's private bus: one session whose Active and
// LockedHint the test sets, announced with PropertiesChanged as logind does.
class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    explicit FakeLogind(QDBusConnection bus) : bus_(bus) {}

public slots:
    // The slot is exported under its own name, so it must keep logind's spelling. The process id
    // is ignored: whoever asks gets the one session that setSession announces.
    QDBusObjectPath GetSessionByPID(uint) {
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/c1"));
    }

public:
    void setSession(bool active, bool locked) {
        QVariantMap changed{{"Active", active}, {"LockedHint", locked}};
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/login1/session/c1"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
        // PropertiesChanged takes the interface, the changed values and the names of invalidated
        // properties, in that order; here the last list is empty.
        signal << QStringLiteral("org.freedesktop.login1.Session") << changed << QStringList();
        bus_.send(signal);
    }

private:
    // A QDBusConnection is a shared handle, so this copy sends on the very connection that owns
    // the service name.
    QDBusConnection bus_;
};

// Takes the session through active but locked, then inactive but unlocked, then active and
// unlocked; only the last may count as active again.
TEST(LogindSessionWatcherTest, ActiveMeansActiveAndNotLocked) {
    X11Desktop desktop(X11Desktop::Options{.windowManager = false, .compositor = false});
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    const QString address = desktop.environment().value("DBUS_SESSION_BUS_ADDRESS");
    // Two connections to one private bus put the watcher and the fake on opposite sides of it, as
    // separate programs would be.
    QDBusConnection serviceBus = QDBusConnection::connectToBus(address, "fake-logind");
    QDBusConnection clientBus = QDBusConnection::connectToBus(address, "watcher");
    ASSERT_TRUE(serviceBus.isConnected());
    FakeLogind logind(serviceBus);
    ASSERT_TRUE(serviceBus.registerObject("/org/freedesktop/login1", &logind,
                                          QDBusConnection::ExportAllSlots));
    // The object is registered before the name, so whoever finds the name finds the object too,
    // and both are there before the watcher is built.
    ASSERT_TRUE(serviceBus.registerService("org.freedesktop.login1"));

    LogindSessionWatcher watcher(clientBus);
    int resigned = 0;
    int became = 0;
    QObject::connect(&watcher, &SessionWatcher::resignedActive, [&] { ++resigned; });
    QObject::connect(&watcher, &SessionWatcher::becameActive, [&] { ++became; });
    EXPECT_TRUE(watcher.isActive());
    // The session's properties cannot be read (the fake has none): it stays active until told.
    settle([] { return false; }, 300);
    EXPECT_TRUE(watcher.isActive());

    // Active stays true here, so the lock alone has to make the session resign.
    logind.setSession(true, true);
    EXPECT_TRUE(settle([&] { return resigned == 1; }));
    EXPECT_FALSE(watcher.isActive());
    // One inactive state follows another: unlocking must not count as becoming active while Active
    // is false.
    logind.setSession(false, false);
    // Runs its full 200 ms, so that a wrong becameActive would have time to arrive before the
    // count is checked.
    settle([] { return false; }, 200);
    EXPECT_EQ(became, 0);
    logind.setSession(true, false);
    EXPECT_TRUE(settle([&] { return became == 1; }));
    EXPECT_TRUE(watcher.isActive());
    // Frees the names in Qt's list of connections; connecting again under a name still listed
    // would return the old connection, not a new one.
    QDBusConnection::disconnectFromBus("fake-logind");
    QDBusConnection::disconnectFromBus("watcher");
}

// The bus is real but the test puts no logind on it, so the watcher has to keep the session active
// without an answer.
TEST(LogindSessionWatcherTest, WithoutLogindTheSessionIsActive) {
    X11Desktop desktop(X11Desktop::Options{.windowManager = false, .compositor = false});
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    QDBusConnection bus = QDBusConnection::connectToBus(
        desktop.environment().value("DBUS_SESSION_BUS_ADDRESS"), "plain");
    LogindSessionWatcher watcher(bus);
    // Leaves time for a failed lookup to come back and, wrongly, change the state.
    settle([] { return false; }, 300);
    EXPECT_TRUE(watcher.isActive());
    QDBusConnection::disconnectFromBus("plain");
}

}  // namespace
}  // namespace vantaro::e2e

#include "platform_watchers_test.moc"
