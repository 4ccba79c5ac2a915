// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "overlay/trail_toggle_shortcut.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QThread>
#include <cstdlib>

#include "e2e/x11_desktop.h"
#include "platform/x11/x11_global_hot_key.h"

namespace vantaro::e2e {
namespace {

// Waits for `condition` while letting the socket notifiers of this process deliver events.
template <typename F>
bool waitWithEvents(F condition, int timeoutMs = 5000) {
    return X11Desktop::waitFor(
        [&] {
            QCoreApplication::processEvents();
            return condition();
        },
        timeoutMs);
}

// Lets queued X events arrive and be handled for a short while.
void settle(int ms = 300) {
    waitWithEvents([] { return false; }, ms);
}

struct Counter {
    explicit Counter(GlobalHotKey& keys) {
        QObject::connect(&keys, &GlobalHotKey::pressed, [this] { ++presses; });
        QObject::connect(&keys, &GlobalHotKey::released, [this] { ++releases; });
    }
    int presses = 0;
    int releases = 0;
};

TEST(GlobalHotKeyTest, ControlAltTArrivesWithAndWithoutLocks) {
    X11Desktop desktop({.compositor = false});
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    X11GlobalHotKey keys(desktop.display());
    Counter counter(keys);
    ASSERT_TRUE(keys.grab(TrailToggleShortcut::hotKey));

    struct Case {
        const char* lockKey;  // toggled before and after the press
        const char* name;
    };
    for (const Case& c :
         {Case{nullptr, "no lock"}, Case{"Caps_Lock", "Caps Lock"}, Case{"Num_Lock", "Num Lock"}}) {
        SCOPED_TRACE(c.name);
        if (c.lockKey)
            desktop.xdotool({"key", c.lockKey});
        const int before = counter.releases;
        desktop.xdotool({"key", "ctrl+alt+t"});
        EXPECT_TRUE(waitWithEvents([&] { return counter.releases == before + 1; }));
        EXPECT_EQ(counter.presses, counter.releases);
        if (c.lockKey)
            desktop.xdotool({"key", c.lockKey});
    }
    // Both locks at once.
    desktop.xdotool({"key", "Caps_Lock", "Num_Lock", "ctrl+alt+t", "Caps_Lock", "Num_Lock"});
    EXPECT_TRUE(waitWithEvents([&] { return counter.releases == 4; }));

    // Other combinations with T are not ours.
    desktop.xdotool({"key", "ctrl+t", "alt+t", "ctrl+alt+shift+t", "t"});
    settle();
    EXPECT_EQ(counter.presses, 4);
    EXPECT_EQ(counter.releases, 4);

    keys.ungrab();
    desktop.xdotool({"key", "ctrl+alt+t"});
    settle();
    EXPECT_EQ(counter.releases, 4);
}

TEST(GlobalHotKeyTest, HeldKeysRepeatAsPressesOnly) {
    X11Desktop desktop({.compositor = false});
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    X11GlobalHotKey keys(desktop.display());
    Counter counter(keys);
    ASSERT_TRUE(keys.grab(TrailToggleShortcut::hotKey));

    desktop.xdotool({"keydown", "ctrl+alt+t"});
    // The server's auto-repeat starts after its delay (660 ms by default).
    EXPECT_TRUE(waitWithEvents([&] { return counter.presses >= 3; }));
    EXPECT_EQ(counter.releases, 0);
    desktop.xdotool({"keyup", "t", "alt", "ctrl"});
    EXPECT_TRUE(waitWithEvents([&] { return counter.releases == 1; }));

    // Through the shortcut the whole hold is one toggle.
    keys.ungrab();
    int toggles = 0;
    TrailToggleShortcut shortcut(keys, [&] { ++toggles; });
    ASSERT_TRUE(shortcut.start());
    desktop.xdotool({"keydown", "ctrl+alt+t"});
    EXPECT_TRUE(waitWithEvents([&] { return counter.presses >= 6; }));
    desktop.xdotool({"keyup", "t", "alt", "ctrl"});
    EXPECT_TRUE(waitWithEvents([&] { return counter.releases == 2; }));
    EXPECT_EQ(toggles, 1);
}

// The key code whose first symbol is `keysym`; 0 when none has it.
int keycodeOf(X11Desktop& desktop, const QString& keysym) {
    for (const auto& [keycode, symbol] : desktop.keyboardMap()) {
        if (symbol == keysym)
            return keycode;
    }
    return 0;
}

// After t and y swap places in the keyboard map (xmodmap), Ctrl+Alt+T is the key that now
// says T, and the one that used to is free again.
TEST(GlobalHotKeyTest, TheGrabFollowsTheKeyboardMap) {
    X11Desktop desktop({.windowManager = false, .compositor = false});
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    X11GlobalHotKey keys(desktop.display());
    Counter counter(keys);
    int mapChanges = 0;
    QObject::connect(&keys, &GlobalHotKey::keyboardMapChanged, [&] { ++mapChanges; });
    ASSERT_TRUE(keys.grab(TrailToggleShortcut::hotKey));

    const int t = keycodeOf(desktop, "t");
    const int y = keycodeOf(desktop, "y");
    ASSERT_TRUE(t && y);
    desktop.run("xmodmap", {"-e", QStringLiteral("keycode %1 = y Y").arg(t), "-e",
                            QStringLiteral("keycode %1 = t T").arg(y)});
    ASSERT_TRUE(waitWithEvents([&] { return mapChanges > 0; }));
    settle();
    desktop.xdotool({"key", "ctrl+alt+y"});
    settle();
    EXPECT_EQ(counter.releases, 0) << "the key that no longer says T is not ours";
    desktop.xdotool({"key", "ctrl+alt+t"});
    EXPECT_TRUE(waitWithEvents([&] { return counter.releases == 1; }));
    EXPECT_EQ(keys.lastFailure(), GlobalHotKey::Failure::none);
}

// A key the keyboard map does not have is reported as missing, not as taken; it is grabbed
// once a key is given its symbol, and let go when the key goes again.
TEST(GlobalHotKeyTest, AKeyMissingFromTheMapIsTakenWhenItAppears) {
    X11Desktop desktop({.windowManager = false, .compositor = false});
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    X11GlobalHotKey keys(desktop.display());
    int toggles = 0;
    TrailToggleShortcut shortcut(keys, [&] { ++toggles; });
    ASSERT_EQ(keycodeOf(desktop, "ydiaeresis"), 0);
    shortcut.setHotKey(HotKey{0xff /* ydiaeresis */, TrailToggleShortcut::hotKey.modifierFlags});
    EXPECT_FALSE(shortcut.start());
    EXPECT_EQ(shortcut.failure(), GlobalHotKey::Failure::missingKey);

    int spare = 0;
    for (const auto& [keycode, symbol] : desktop.keyboardMap()) {
        if (symbol.isEmpty())
            spare = keycode;
    }
    ASSERT_NE(spare, 0);
    desktop.run("xmodmap", {"-e", QStringLiteral("keycode %1 = ydiaeresis").arg(spare)});
    EXPECT_TRUE(waitWithEvents([&] { return shortcut.isRegistered(); }));
    desktop.xdotool({"key", "ctrl+alt+ydiaeresis"});
    EXPECT_TRUE(waitWithEvents([&] { return toggles == 1; }));

    desktop.run("xmodmap", {"-e", QStringLiteral("keycode %1 =").arg(spare)});
    EXPECT_TRUE(waitWithEvents([&] { return !shortcut.isRegistered(); }));
    EXPECT_EQ(shortcut.failure(), GlobalHotKey::Failure::missingKey);
}

// Grabs one key combination on the root window from a separate client, like another program.
class ForeignGrab {
public:
    ForeignGrab(const QString& display, std::uint16_t mods) : mods_(mods) {
        c_ = xcb_connect(display.toLatin1().constData(), nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c_);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 't');
        keycode_ = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        xcb_generic_error_t* error =
            xcb_request_check(c_, xcb_grab_key_checked(c_, 0, root_, mods_, keycode_,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        ok_ = error == nullptr;
        std::free(error);
    }
    ~ForeignGrab() { xcb_disconnect(c_); }
    bool ok() const { return ok_; }

private:
    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_keycode_t keycode_ = 0;
    std::uint16_t mods_;
    bool ok_ = false;
};

TEST(GlobalHotKeyTest, TakenCombinationLeavesNothingGrabbed) {
    X11Desktop desktop({.compositor = false});
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    const std::uint16_t controlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

    // Another program holds only the Caps Lock variant: the other three must not stay ours.
    {
        auto foreign =
            std::make_unique<ForeignGrab>(desktop.display(), controlAlt | XCB_MOD_MASK_LOCK);
        ASSERT_TRUE(foreign->ok());
        X11GlobalHotKey keys(desktop.display());
        Counter counter(keys);
        int toggles = 0;
        TrailToggleShortcut shortcut(keys, [&] { ++toggles; });
        EXPECT_FALSE(shortcut.start());

        {
            ForeignGrab plain(desktop.display(), controlAlt);
            EXPECT_TRUE(plain.ok()) << "the plain variant was left grabbed";
        }
        desktop.xdotool({"key", "ctrl+alt+t"});
        settle();
        EXPECT_EQ(counter.presses, 0);

        // Once the other program lets go, a new start succeeds from scratch.
        foreign.reset();
        ASSERT_TRUE(shortcut.start());
        desktop.xdotool({"key", "Caps_Lock", "ctrl+alt+t", "Caps_Lock"});
        EXPECT_TRUE(waitWithEvents([&] { return toggles == 1; }));
    }

    // Two instances of ourselves: the second is refused, the first keeps working.
    X11GlobalHotKey first(desktop.display());
    X11GlobalHotKey second(desktop.display());
    Counter firstCounter(first);
    Counter secondCounter(second);
    ASSERT_TRUE(first.grab(TrailToggleShortcut::hotKey));
    EXPECT_FALSE(second.grab(TrailToggleShortcut::hotKey));
    desktop.xdotool({"key", "Caps_Lock", "ctrl+alt+t", "Caps_Lock"});
    EXPECT_TRUE(waitWithEvents([&] { return firstCounter.releases == 1; }));
    first.ungrab();
    EXPECT_TRUE(second.grab(TrailToggleShortcut::hotKey));
    desktop.xdotool({"key", "ctrl+alt+t"});
    EXPECT_TRUE(waitWithEvents([&] { return secondCounter.releases == 1; }));
    EXPECT_EQ(firstCounter.releases, 1);
}

// The real program: the hot key flips "trailEnabled" in its settings file.
class TrailToggleAppTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString(); }

    QString settingsPath() const { return desktop.home() + "/.config/Vantaro/Vantaro.conf"; }
    bool trailEnabled() const {
        return QSettings(settingsPath(), QSettings::IniFormat).value("trailEnabled", true).toBool();
    }
    bool waitForTrailEnabled(bool value) {
        return X11Desktop::waitFor([&] { return trailEnabled() == value; }, 3000);
    }
    void startApp() { app = desktop.start(QStringLiteral(VANTARO_BIN_DIR "/vantaro")); }
    // The program grabs the key some time after it starts: press until the first toggle lands.
    bool waitUntilListening() {
        for (int i = 0; i < 50; ++i) {
            desktop.xdotool({"key", "ctrl+alt+t"});
            if (X11Desktop::waitFor([&] { return !trailEnabled(); }, 200))
                return true;
        }
        return false;
    }

    // Runs `vantaro --toggle-trail` to its end.
    QProcess* toggleFromTheCommandLine() {
        QProcess* command =
            desktop.start(QStringLiteral(VANTARO_BIN_DIR "/vantaro"), {"--toggle-trail"});
        command->waitForFinished(10000);
        return command;
    }

    X11Desktop desktop{X11Desktop::Options{.compositor = false}};
    QProcess* app = nullptr;
};

TEST_F(TrailToggleAppTest, ControlAltTFlipsTheTrail) {
    startApp();
    ASSERT_TRUE(waitUntilListening());
    desktop.xdotool({"key", "ctrl+alt+t"});
    EXPECT_TRUE(waitForTrailEnabled(true));

    desktop.xdotool({"key", "Caps_Lock", "ctrl+alt+t", "Caps_Lock"});
    EXPECT_TRUE(waitForTrailEnabled(false));
    desktop.xdotool({"key", "Num_Lock", "ctrl+alt+t", "Num_Lock"});
    EXPECT_TRUE(waitForTrailEnabled(true));

    // Held for a second (well past the auto-repeat delay): one flip.
    desktop.xdotool({"keydown", "ctrl+alt+t"});
    QThread::msleep(1000);
    desktop.xdotool({"keyup", "t", "alt", "ctrl"});
    EXPECT_TRUE(waitForTrailEnabled(false));
    QThread::msleep(300);
    EXPECT_FALSE(trailEnabled());
    EXPECT_EQ(app->state(), QProcess::Running);
}

TEST_F(TrailToggleAppTest, CombinationOwnedByAnotherProgram) {
    X11GlobalHotKey other(desktop.display());
    Counter counter(other);
    ASSERT_TRUE(other.grab(TrailToggleShortcut::hotKey));
    startApp();
    ASSERT_TRUE(app->waitForStarted());

    // Every press keeps going to the owner and never reaches the trail.
    for (int i = 1; i <= 5; ++i) {
        desktop.xdotool({"key", "ctrl+alt+t"});
        EXPECT_TRUE(waitWithEvents([&] { return counter.releases == i; }))
            << "presses " << counter.presses << ", releases " << counter.releases;
    }
    EXPECT_TRUE(trailEnabled());
    EXPECT_EQ(app->state(), QProcess::Running);
}

// Ctrl+Alt+T opens the terminal on many desktops: the program says the key is taken, another
// key chosen in the settings works, and `vantaro --toggle-trail` (for the desktop's own
// shortcut settings) toggles the running program.
TEST_F(TrailToggleAppTest, ATakenKeyIsReportedAndAnotherKeyOrTheCommandToggles) {
    X11GlobalHotKey terminal(desktop.display());
    ASSERT_TRUE(terminal.grab(TrailToggleShortcut::hotKey));
    startApp();
    QByteArray errors;
    app->setReadChannel(QProcess::StandardError);
    EXPECT_TRUE(X11Desktop::waitFor(
        [&] {
            app->waitForReadyRead(50);  // the pipe is read only when asked
            errors += app->readAllStandardError();
            return errors.contains(
                "Ctrl+Alt+T is in use by another program \xe2\x80\x94 choose another key");
        },
        20000))
        << errors.data();

    QProcess* command = toggleFromTheCommandLine();
    EXPECT_EQ(command->exitCode(), 0) << command->readAllStandardError().data();
    EXPECT_TRUE(waitForTrailEnabled(false));
    EXPECT_EQ(toggleFromTheCommandLine()->exitCode(), 0);
    EXPECT_TRUE(waitForTrailEnabled(true));

    // The user picks Ctrl+Alt+Y instead: stored, it is the key grabbed from then on.
    app->terminate();
    ASSERT_TRUE(app->waitForFinished(10000));
    {
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue("toggleShortcut",
                          R"({"keyCode":16,"modifiers":786432,"display":"Ctrl+Alt+Y"})");
    }
    startApp();
    bool toggled = false;
    for (int i = 0; i < 50 && !toggled; ++i) {
        desktop.xdotool({"key", "ctrl+alt+y"});
        toggled = X11Desktop::waitFor([&] { return !trailEnabled(); }, 200);
    }
    EXPECT_TRUE(toggled);
    desktop.xdotool({"key", "ctrl+alt+y"});
    EXPECT_TRUE(waitForTrailEnabled(true));
}

TEST_F(TrailToggleAppTest, TheCommandWithoutARunningProgramStartsNothing) {
    QProcess* command = toggleFromTheCommandLine();
    EXPECT_EQ(command->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(command->exitCode(), 1);
    EXPECT_TRUE(command->readAllStandardError().contains("Vantaro is not running"));
    EXPECT_FALSE(QFile::exists(settingsPath())) << "no program ran";
}

}  // namespace
}  // namespace vantaro::e2e
