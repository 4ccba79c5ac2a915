// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include "actions/gesture_actions.h"
#include "common/modifier_mask.h"
#include "e2e/physical_keyboard.h"
#include "e2e/x11_desktop.h"
#include "e2e/x_request_gate.h"
#include "platform/x11/x11_accessibility_trust.h"
#include "platform/x11/x11_frontmost_app_closer.h"
#include "platform/x11/x11_key_injector.h"
#include "platform/x11/x11_screen_capture.h"
#include "support/fake_application_launcher.h"
#include "support/fake_shortcut_runner.h"
#include "support/fake_system_commands.h"
#include "support/fake_uri_opener.h"
#include "unit/temporary_home.h"

namespace vantaro::e2e {
namespace {

// The actions with the real X11 facilities of a test desktop; the others in memory.
struct DesktopActions {
    explicit DesktopActions(const QString& display)
        : frontmostApp(display), keys(display), screen(display), trust(display) {}

    FakeApplicationLauncher applications;
    FakeUriOpener links;
    X11FrontmostAppCloser frontmostApp;
    FakeShortcutRunner shortcuts;
    X11KeyInjector keys;
    X11ScreenCapture screen;
    FakeSystemCommands commands;
    X11AccessibilityTrust trust;
    GestureActions actions{
        {applications, links, frontmostApp, shortcuts, keys, screen, commands, trust}};
    MemorySettingsStore store;
    AppState state{store};

    void perform(GestureActionKind kind, std::optional<KeyCombo> combo = std::nullopt) {
        GestureBinding binding;
        binding.kind = kind;
        binding.keys = std::move(combo);
        actions.perform(binding, state);
    }
};

// The top-level window of a program started on the desktop, once the window manager has mapped
// it (the program names its pid on the window before that, and an activation request for a window
// that is not managed yet is lost).
QString windowOf(X11Desktop& desktop, QProcess* process) {
    QString window;
    X11Desktop::waitFor(
        [&] {
            window = desktop
                         .xdotool({"search", "--onlyvisible", "--pid",
                                   QString::number(process->processId())})
                         .section('\n', 0, 0);
            return !window.isEmpty();
        },
        10000);
    return window;
}

// Asks the window manager to activate `window` until it is the active one: on a loaded machine a
// request can land while the manager is still busy with an earlier change of the window.
bool activate(X11Desktop& desktop, const QString& window) {
    return X11Desktop::waitFor(
        [&] {
            desktop.xdotool({"windowactivate", window});
            return desktop.xdotool({"getactivewindow"}).trimmed() == window;
        },
        10000);
}

bool setProperty(X11Desktop& desktop, const QString& window, const char* name, const char* format,
                 const QString& value) {
    int code = -1;
    desktop.run("xprop", {"-id", window, "-f", name, format, "-set", name, value}, 10000, &code);
    return code == 0;
}

TEST(GestureActionsDesktopTest, QuitClosesTheActiveApplicationButNeverUsOrTheDesktop) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    QProcess* victim = desktop.start("xterm", {"-title", "victim"});
    QProcess* ours = desktop.start("xterm", {"-title", "ours"});
    QProcess* background = desktop.start("xterm", {"-title", "background"});
    const QString victimWindow = windowOf(desktop, victim);
    const QString oursWindow = windowOf(desktop, ours);
    const QString backgroundWindow = windowOf(desktop, background);
    ASSERT_FALSE(victimWindow.isEmpty() || oursWindow.isEmpty() || backgroundWindow.isEmpty());
    // One window claims to be this test's own; another is a desktop window that claims to
    // belong to the victim's process.
    ASSERT_TRUE(setProperty(desktop, oursWindow, "_NET_WM_PID", "32c",
                            QString::number(QCoreApplication::applicationPid())));
    ASSERT_TRUE(setProperty(desktop, backgroundWindow, "_NET_WM_WINDOW_TYPE", "32a",
                            "_NET_WM_WINDOW_TYPE_DESKTOP"));
    ASSERT_TRUE(setProperty(desktop, backgroundWindow, "_NET_WM_PID", "32c",
                            QString::number(victim->processId())));

    DesktopActions actions(desktop.display());
    ASSERT_TRUE(activate(desktop, oursWindow));
    actions.perform(GestureActionKind::quitApp);
    ASSERT_TRUE(activate(desktop, backgroundWindow));
    actions.perform(GestureActionKind::quitApp);
    // Neither request closed anything: not ours, not the desktop, not the desktop's process.
    EXPECT_FALSE(victim->waitForFinished(1000));
    EXPECT_EQ(ours->state(), QProcess::Running);

    ASSERT_TRUE(activate(desktop, victimWindow));
    actions.perform(GestureActionKind::quitApp);
    EXPECT_TRUE(victim->waitForFinished(5000));
    // The victim's desktop window was spared; give a close request as long again to arrive.
    EXPECT_FALSE(background->waitForFinished(1000));
    EXPECT_FALSE(ours->waitForFinished(0));
}

// Process ids repeat across machines (ssh -X) and containers: a window that carries the same
// pid from another client machine belongs to another program and stays open.
TEST(GestureActionsDesktopTest, QuitClosesOnlyWindowsOfTheSameProcessOnTheSameMachine) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    QProcess* victim = desktop.start("xterm", {"-title", "victim"});
    QProcess* stranger = desktop.start("xterm", {"-title", "stranger"});
    const QString victimWindow = windowOf(desktop, victim);
    const QString strangerWindow = windowOf(desktop, stranger);
    ASSERT_FALSE(victimWindow.isEmpty() || strangerWindow.isEmpty());
    ASSERT_TRUE(setProperty(desktop, strangerWindow, "_NET_WM_PID", "32c",
                            QString::number(victim->processId())));
    ASSERT_TRUE(
        setProperty(desktop, strangerWindow, "WM_CLIENT_MACHINE", "8s", "elsewhere.example"));

    DesktopActions actions(desktop.display());
    ASSERT_TRUE(activate(desktop, victimWindow));
    actions.perform(GestureActionKind::quitApp);
    EXPECT_TRUE(victim->waitForFinished(5000));
    EXPECT_FALSE(stranger->waitForFinished(1000));
}

struct KeyEvent {
    QString type;    // KeyPress or KeyRelease
    unsigned state;  // modifier state before the event
    QString keysym;  // its name
};

// The key events an xev window has printed so far.
std::vector<KeyEvent> keyEvents(const QString& output) {
    static const QRegularExpression event(
        R"((KeyPress|KeyRelease) event,.*?state 0x([0-9a-f]+), keycode \d+ \(keysym 0x[0-9a-f]+, (\w+)\))",
        QRegularExpression::DotMatchesEverythingOption);
    std::vector<KeyEvent> events;
    for (auto it = event.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        events.push_back({m.captured(1), m.captured(2).toUInt(nullptr, 16), m.captured(3)});
    }
    return events;
}

constexpr std::uint32_t kSuperL = 0xffeb;  // the Super_L key symbol

TEST(GestureActionsDesktopTest, PressKeysTypesTheCombinationAloneEvenWithSuperHeld) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    QProcess* xev = desktop.start("xev", {"-event", "keyboard"});
    QString window;  // xev names its window but does not give its process id
    X11Desktop::waitFor([&] {
        window = desktop.xdotool({"search", "--name", "^Event Tester$"}).section('\n', 0, 0);
        return !window.isEmpty();
    });
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(activate(desktop, window));
    QString output;
    const auto pressesOfW = [&] {
        xev->waitForReadyRead(20);
        output += QString::fromUtf8(xev->readAllStandardOutput());
        std::vector<KeyEvent> presses;
        for (const KeyEvent& e : keyEvents(output)) {
            if (e.type == "KeyPress" && e.keysym == "w")
                presses.push_back(e);
        }
        return presses;
    };

    DesktopActions actions(desktop.display());
    ASSERT_TRUE(actions.trust.isTrusted());
    const KeyCombo controlW{13, ModifierMask::control, "⌃W"};
    actions.perform(GestureActionKind::pressKeys, controlW);
    ASSERT_TRUE(X11Desktop::waitFor([&] { return pressesOfW().size() == 1; }));
    constexpr unsigned kControl = 0x4;
    EXPECT_EQ(pressesOfW()[0].state, kControl);

    // The user still holds Super on the keyboard (as after drawing a letter with it): it must
    // not leak into the combination, and it is held again afterwards.
    PhysicalKeyboard keyboard(desktop.display());
    ASSERT_TRUE(keyboard.isUp());
    keyboard.press(kSuperL);
    actions.perform(GestureActionKind::pressKeys, controlW);
    ASSERT_TRUE(X11Desktop::waitFor([&] { return pressesOfW().size() == 2; }));
    EXPECT_EQ(pressesOfW()[1].state, kControl);
    ASSERT_TRUE(X11Desktop::waitFor([&] {
        pressesOfW();
        const std::vector<KeyEvent> events = keyEvents(output);
        return !events.empty() && events.back().keysym == "Super_L" &&
               events.back().type == "KeyPress";
    })) << output.toStdString();
    EXPECT_TRUE(keyboard.isDown(kSuperL));
    keyboard.release(kSuperL);
    EXPECT_FALSE(keyboard.isDown(kSuperL));
}

// The held modifier is let go before the combination and pressed again after it. Should the
// user let go of it in between, pressing it again would leave it down with no key holding it,
// and every later key and click would carry Super.
TEST(GestureActionsDesktopTest, PressKeysLeavesUpAModifierLetGoWhileTheCombinationIsTyped) {
    X11Desktop desktop({.windowManager = false, .compositor = false});
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    PhysicalKeyboard keyboard(desktop.display());
    ASSERT_TRUE(keyboard.isUp());
    const KeyCombo controlW{13, ModifierMask::control, "⌃W"};
    constexpr std::uint8_t kFakeInput = 2;  // XTest's request for one key event
    // Super goes up on the keyboard just before the injector's first key event (letting go of
    // Super), or before its third (the W of the combination).
    for (const int keyEvent : {1, 3}) {
        SCOPED_TRACE(keyEvent);
        keyboard.press(kSuperL);
        ASSERT_TRUE(keyboard.isDown(kSuperL));
        XRequestGate gate(desktop.display(), {"XTEST", kFakeInput, keyEvent},
                          [&] { keyboard.release(kSuperL); });
        ASSERT_TRUE(gate.isUp());
        X11KeyInjector keys(gate.display());
        keys.press(controlW.keyCode, controlW.modifiers);
        EXPECT_TRUE(gate.hasRun());
        EXPECT_FALSE(keyboard.isDown(kSuperL));
        desktop.xdotool({"keyup", "super"});
    }
}

// A lone Alt or Super tap is spoiled by pressing a key code without symbols; with every key
// code given one (as xmodmap can), there is none, and the injector says so instead of
// pretending.
TEST(GestureActionsDesktopTest, WithoutASpareKeyCodeNoModifierTapIsSpoiled) {
    X11Desktop desktop({.windowManager = false, .compositor = false});
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    X11KeyInjector keys(desktop.display());
    EXPECT_TRUE(keys.canSpoilModifierTap());
    EXPECT_TRUE(keys.spoilModifierTap());

    QStringList fill;
    for (const auto& [keycode, symbol] : desktop.keyboardMap()) {
        if (symbol.isEmpty())
            fill << "-e" << QStringLiteral("keycode %1 = F35").arg(keycode);
    }
    ASSERT_FALSE(fill.isEmpty());
    desktop.run("xmodmap", fill);
    EXPECT_FALSE(keys.canSpoilModifierTap());
    EXPECT_FALSE(keys.spoilModifierTap());
}

TEST(GestureActionsDesktopTest, ScreenshotSavesTheWholeScreenUnderANewNameEachTime) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    testing::TemporaryHome home;
    const QString pictures = home.home() + "/Pictures";
    ASSERT_TRUE(QDir().mkpath(pictures));

    DesktopActions actions(desktop.display());
    actions.perform(GestureActionKind::screenshot);
    EXPECT_TRUE(actions.state.overlayHidden());
    actions.perform(GestureActionKind::screenshot);  // within the same second
    QStringList shots;
    ASSERT_TRUE(X11Desktop::waitFor([&] {
        QCoreApplication::processEvents();
        shots = QDir(pictures).entryList({"*.png"}, QDir::Files);
        return shots.size() == 2 && !actions.state.overlayHidden();
    }));
    for (const QString& shot : shots) {
        SCOPED_TRACE(shot.toStdString());
        EXPECT_TRUE(
            QRegularExpression(R"(^Screenshot \d{4}-\d\d-\d\d at \d\d\.\d\d\.\d\d( \(2\))?\.png$)")
                .match(shot)
                .hasMatch());
        EXPECT_EQ(QImage(pictures + "/" + shot).size(), QSize(1280, 800));
    }
    // Nothing but the two pictures was written.
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
}  // namespace vantaro::e2e
