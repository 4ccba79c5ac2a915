// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// The program's actions on Plasma Wayland, against a real headless KWin: the toggle key kept by
// KGlobalAccel (pressed through KWin's fake input, and changed through KGlobalAccel as Plasma's
// settings change it), "Quit current app" closing a native Wayland application through the
// trail effect, and the screen locked through KWin's screen locker, behind which the effect
// neither draws nor reports strokes. KWin paints only the effects it finds active, so the trail
// draws exactly while KWin lists the effect as active.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <functional>

#include "actions/gesture_actions.h"
#include "common/modifier_mask.h"
#include "e2e/child_process.h"
#include "e2e/compositor_program.h"
#include "e2e/kwin_session.h"
#include "platform/compositor_frontmost_app_closer.h"
#include "platform/kwin/kglobalaccel_hot_key.h"
#include "platform/kwin/kwin_trail_effect_link.h"
#include "platform/screen_saver_system_commands.h"
#include "platform/session_bus_service.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "support/fake_accessibility_trust.h"
#include "support/fake_application_launcher.h"
#include "support/fake_key_injector.h"
#include "support/fake_screen_capture.h"
#include "support/fake_shortcut_runner.h"
#include "support/fake_system_commands.h"
#include "support/fake_uri_opener.h"

namespace vantaro::e2e {
namespace {

using namespace ModifierMask;

// Qt's key codes, as KGlobalAccel takes them.
constexpr int kControlAltT = (Qt::ControlModifier | Qt::AltModifier | Qt::Key_T).toCombined();
constexpr int kControlAltU = (Qt::ControlModifier | Qt::AltModifier | Qt::Key_U).toCombined();
constexpr int kControlAltY = (Qt::ControlModifier | Qt::AltModifier | Qt::Key_Y).toCombined();
constexpr int kKeyY = Qt::Key_Y;

// The probe's commands that press and release Ctrl+Alt and the evdev key `code` (20 is T, 21 Y,
// 22 U).
QStringList pressControlAlt(int code) {
    const QString key = QString::number(code);
    return {"key", "29", "1", "key", "56", "1", "key", key,  "1", "sleep", "50",
            "key", key,  "0", "key", "56", "0", "key", "29", "0", "sleep", "100"};
}

// A connection of the test's own to the session's bus.
struct Bus : SessionBus {
    Bus(const KWinSession& session, QString name)
        : SessionBus(session.environment(), std::move(name)) {}

    QDBusMessage kglobalaccel(const QString& method, const QVariantList& arguments) {
        return call(QLatin1String(KGlobalAccelHotKey::service), QStringLiteral("/kglobalaccel"),
                    QStringLiteral("org.kde.KGlobalAccel"), method, arguments);
    }
    // The keys KGlobalAccel binds to the program's toggle action.
    QList<int> toggleKeys() {
        return qdbus_cast<QList<int>>(
            kglobalaccel(QStringLiteral("shortcut"), {KGlobalAccelHotKey::actionId()})
                .arguments()
                .value(0));
    }
    // Whether KWin runs the trail effect now.
    bool trailIsActive() {
        const QDBusMessage reply =
            call(QStringLiteral("org.kde.KWin"), QStringLiteral("/Effects"),
                 QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.kde.kwin.Effects"), QStringLiteral("activeEffects")});
        const QVariant value = reply.arguments().value(0).value<QDBusVariant>().variant();
        return qdbus_cast<QStringList>(value).contains(QStringLiteral("vantaro_trail"));
    }
};

// Whether the trail draws while the pointer goes round a circle, for up to three seconds.
bool drawsWhileMoving(KWinSession& session, Bus& bus) {
    QProcess* probe =
        session.startProbe({"move", "500", "300", "circle", "400", "300", "100", "60", "3"});
    bool seen = false;
    serveUntil([&] { return (seen = bus.trailIsActive()) || probe->state() != QProcess::Running; });
    stopChildProcess(probe);
    return seen;
}

// Whether the trail, just turned off, stays dark while the pointer goes round: the order may
// still be on its way when the settings are saved, and what the trail drew before fades first.
bool staysDarkWhileMoving(KWinSession& session, Bus& bus) {
    serveUntil([&] { return !bus.trailIsActive(); }, 5000);
    return !drawsWhileMoving(session, bus);
}

// The whole program as a client of the session, and its settings as saved.
struct RunningProgram {
    explicit RunningProgram(KWinSession& session)
        : session(session), process(session.startProgram()), file(session.settingsFile()) {}

    // Up, and its toggle key registered with KGlobalAccel.
    bool isUp(Bus& bus) {
        return serveUntil([&] {
                   return process->state() != QProcess::Running ||
                          bus.toggleKeys() == QList<int>{kControlAltT};
               }) &&
               process->state() == QProcess::Running;
    }
    // Whether the saved settings come to pass `check`.
    bool savedBecomes(const std::function<bool(const AppState&)>& check) {
        return serveUntil([&] {
            FileSettingsStore store(file);
            return check(AppState(store));
        });
    }
    bool savedEnabledBecomes(bool enabled) {
        return savedBecomes([enabled](const AppState& s) { return s.enabled() == enabled; });
    }
    std::string errors() { return process->readAllStandardError().toStdString(); }

    KWinSession& session;
    QProcess* process;
    QString file;
};

TEST(KWinActionsTest, TheToggleKeyAndToggleTrailTurnTheTrailOffAndOn) {
    KWinSession session;
    if (!session.isUp())
        GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    Bus bus(session, QStringLiteral("toggle-test"));
    RunningProgram program(session);
    ASSERT_TRUE(program.isUp(bus)) << program.errors();
    EXPECT_TRUE(drawsWhileMoving(session, bus)) << "the trail is on at first";

    session.runProbe(pressControlAlt(20));
    EXPECT_TRUE(program.savedEnabledBecomes(false)) << program.errors();
    EXPECT_TRUE(staysDarkWhileMoving(session, bus));

    session.runProbe(pressControlAlt(20));
    EXPECT_TRUE(program.savedEnabledBecomes(true)) << program.errors();
    EXPECT_TRUE(drawsWhileMoving(session, bus));

    QProcess* toggle = session.startProgram({"--toggle-trail"});
    ASSERT_TRUE(toggle->waitForFinished(15000));
    EXPECT_EQ(toggle->exitCode(), 0) << toggle->readAllStandardError().toStdString();
    EXPECT_TRUE(program.savedEnabledBecomes(false)) << program.errors();
    EXPECT_TRUE(staysDarkWhileMoving(session, bus));
}

// Plasma's Shortcuts settings change a shortcut with setForeignShortcut: the program takes a key
// the toggle key dialog would take, and binds its own again over one it would refuse.
TEST(KWinActionsTest, AToggleKeyChosenThroughKGlobalAccelIsTheProgramsWhenAllowed) {
    KWinSession session;
    if (!session.isUp())
        GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    Bus bus(session, QStringLiteral("rebind-test"));
    RunningProgram program(session);
    ASSERT_TRUE(program.isUp(bus)) << program.errors();

    bus.kglobalaccel(
        QStringLiteral("setForeignShortcut"),
        {KGlobalAccelHotKey::actionId(), QVariant::fromValue(QList<int>{kControlAltY})});
    const auto isControlAltY = [](const AppState& s) {
        return s.toggleShortcut() == KeyCombo{16, control | option, "Ctrl+Alt+Y"};
    };
    EXPECT_TRUE(program.savedBecomes(isControlAltY)) << program.errors();
    session.runProbe(pressControlAlt(21));
    EXPECT_TRUE(program.savedEnabledBecomes(false)) << program.errors();

    // Y alone would be taken from every program.
    bus.kglobalaccel(QStringLiteral("setForeignShortcut"),
                     {KGlobalAccelHotKey::actionId(), QVariant::fromValue(QList<int>{kKeyY})});
    EXPECT_TRUE(serveUntil([&] { return bus.toggleKeys() == QList<int>{kControlAltY}; }))
        << program.errors();
    EXPECT_TRUE(program.savedBecomes(isControlAltY));
}

TEST(KWinActionsTest, AKeyAnotherActionHasIsRefusedAndOursIsPressedAndReleased) {
    KWinSession session;
    if (!session.isUp())
        GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    Bus bus(session, QStringLiteral("hot-key-test"));
    const QStringList other = {"other", "toggle", "Other", "Other Toggle"};
    bus.kglobalaccel(QStringLiteral("doRegister"), {other});
    bus.kglobalaccel(QStringLiteral("setShortcut"),
                     {other, QVariant::fromValue(QList<int>{kControlAltT}), 6u});

    KGlobalAccelHotKey keys(bus.bus);
    EXPECT_FALSE(keys.grab({'t', control | option}));
    EXPECT_EQ(keys.lastFailure(), GlobalHotKey::Failure::taken);

    int presses = 0, releases = 0;
    QObject::connect(&keys, &GlobalHotKey::pressed, [&] { ++presses; });
    QObject::connect(&keys, &GlobalHotKey::released, [&] { ++releases; });
    ASSERT_TRUE(keys.grab({'u', control | option}));
    EXPECT_EQ(bus.toggleKeys(), QList<int>{kControlAltU});
    session.runProbe(pressControlAlt(22));
    EXPECT_TRUE(serveUntil([&] { return releases == 1; }));
    EXPECT_EQ(presses, 1);

    keys.ungrab();
    EXPECT_EQ(bus.toggleKeys(), QList<int>{});
}

TEST(KWinActionsTest, QuitCurrentAppClosesEveryWindowOfTheFocusedApplication) {
    KWinSession session;
    if (!session.isUp())
        GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    QProcess* windows = session.startWindows(2);
    QByteArray said;
    ASSERT_TRUE(serveUntil([&] {
        said += windows->readAllStandardOutput();
        return said.contains("shown") || windows->state() != QProcess::Running;
    })) << windows->readAllStandardError().toStdString();

    Bus program(session, QStringLiteral("quit-test"));
    CompositorFrontmostAppCloser closer(program.bus, KWinTrailEffectLink::effect);
    // Only the program may ask: nobody owns its name yet.
    const QDBusMessage refused = program.call(QLatin1String(KWinTrailEffectLink::kwinService),
                                              QLatin1String(KWinTrailEffectLink::effectPath),
                                              QLatin1String(KWinTrailEffectLink::effectInterface),
                                              QStringLiteral("CloseActiveApp"), {qlonglong(0)});
    EXPECT_EQ(refused.errorName().toStdString(), "org.freedesktop.DBus.Error.AccessDenied");
    EXPECT_EQ(closer.frontmost(), std::nullopt);

    SessionBusService service(program.bus, "kwin-test");
    ASSERT_EQ(service.claim(), InstanceChannel::Claim::ours);
    std::optional<FrontmostApp> app;
    EXPECT_TRUE(
        serveUntil([&] { return (app = closer.frontmost()) && app->pid == windows->processId(); }));
    EXPECT_FALSE(app && app->isDesktop);
    EXPECT_EQ(windows->state(), QProcess::Running);

    FakeApplicationLauncher applications;
    FakeUriOpener links;
    FakeShortcutRunner shortcuts;
    FakeKeyInjector keys;
    FakeScreenCapture screen;
    FakeSystemCommands commands;
    FakeAccessibilityTrust trust;
    GestureActions actions({applications, links, closer, shortcuts, keys, screen, commands, trust});
    MemorySettingsStore store;
    AppState state(store);
    GestureBinding quit;
    quit.kind = GestureActionKind::quitApp;
    actions.perform(quit, state);
    EXPECT_TRUE(windows->waitForFinished(10000));
    said += windows->readAllStandardOutput();
    EXPECT_EQ(said.count("closed"), 2) << said.toStdString();
}

// KWin's screen locker locks; a greeter without Plasma's theme keeps the session locked.
TEST(KWinActionsTest, BehindTheLockedScreenTheTrailIsNotDrawnAndNoStrokeIsReported) {
    KWinSession::Options options;
    options.screenLocker = true;
    KWinSession session(options);
    if (!session.isUp())
        GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    Bus program(session, QStringLiteral("lock-test"));
    SessionBusService service(program.bus, "kwin-test");
    KWinTrailEffectLink effect(service, program.bus);
    ASSERT_EQ(service.claim(), InstanceChannel::Claim::ours);
    int strokes = 0;
    QObject::connect(&effect, &CompositorTrailEffect::strokeFinished, [&] { ++strokes; });
    effect.setEnabled(true);
    effect.setGestureModifier(option);
    const QStringList altStroke = {"move", "150",  "450", "sleep", "100",   "key", "56",
                                   "1",    "line", "150", "450",   "600",   "200", "15",
                                   "60",   "key",  "56",  "0",     "sleep", "200"};
    QProcess* stroke = session.startProbe(altStroke);
    EXPECT_TRUE(serveUntil([&] { return strokes == 1; }));
    stopChildProcess(stroke);
    EXPECT_TRUE(drawsWhileMoving(session, program));

    FakeSystemCommands fallback;
    ScreenSaverSystemCommands commands(program.bus, ScreenSaverSystemCommands::freedesktop,
                                       fallback);
    commands.lockScreen();
    const auto locked = [&] {
        return program
            .call(QLatin1String(ScreenSaverSystemCommands::freedesktop.service),
                  QLatin1String(ScreenSaverSystemCommands::freedesktop.path),
                  QLatin1String(ScreenSaverSystemCommands::freedesktop.interface),
                  QStringLiteral("GetActive"))
            .arguments()
            .value(0)
            .toBool();
    };
    ASSERT_TRUE(serveUntil(locked));
    // Confirmed: nothing else is tried once the confirmation time has gone.
    serveUntil([] { return false; },
               int(ProcessSystemCommands::lockConfirmationTime.count()) + 500);
    EXPECT_EQ(fallback.calls, QStringList());

    EXPECT_FALSE(drawsWhileMoving(session, program));
    stroke = session.startProbe(altStroke);
    serveUntil([&] { return stroke->state() != QProcess::Running; });
    serveUntil([] { return false; }, 500);
    EXPECT_EQ(strokes, 1);
}

TEST(KWinActionsTest, WithoutAScreenLockerTheOtherLockersAreTried) {
    KWinSession session;
    if (!session.isUp())
        GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    Bus bus(session, QStringLiteral("no-locker-test"));
    FakeSystemCommands fallback;
    ScreenSaverSystemCommands commands(bus.bus, ScreenSaverSystemCommands::freedesktop, fallback);
    commands.lockScreen();
    EXPECT_TRUE(serveUntil([&] { return !fallback.calls.isEmpty(); }));
    EXPECT_EQ(fallback.calls, QStringList{QStringLiteral("lockScreen")});
}

}  // namespace
}  // namespace vantaro::e2e
