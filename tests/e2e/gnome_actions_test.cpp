// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// The program's actions on GNOME Wayland, done by the real extension in a headless GNOME Shell
// driven through Mutter's RemoteDesktop: the toggle key, held as one of the Shell's
// keybindings, toggles the trail; "Press keys" reaches the focused native Wayland window; "Quit
// current app" closes a native Wayland application; a screenshot saves what the screen shows;
// the lock-screen action locks through the Shell's screen shield, behind which the Shell turns
// the extension off: no trail is drawn and no letter runs until the screen is unlocked; and the
// extension obeys only the owner of the program's name, refusing arguments out of range.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "actions/gesture_settings.h"
#include "common/modifier_mask.h"
#include "e2e/child_process.h"
#include "e2e/compositor_program.h"
#include "e2e/gnome_session.h"
#include "e2e/letter_p.h"
#include "e2e/mutter_remote_input.h"
#include "platform/gnome/gnome_shell_extension_link.h"
#include "platform/screen_saver_system_commands.h"
#include "platform/session_bus_service.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "support/fake_default_applications.h"
#include "support/fake_system_commands.h"

namespace vantaro::e2e {
namespace {

constexpr unsigned kControlKey = 0xffe3;  // Control_L
const QString kProgramAppId = QStringLiteral("invalid.vantaro.Vantaro");
const QString kWindowProbe = QStringLiteral(VANTARO_BIN_DIR "/vantaro-wayland-window-probe");
// The colour the key probe covers its screen with.
const QRgb kWindowColour = 0xff2080ff;

QString settingsFile(const GnomeSession& session) {
    return session.environment().value(QStringLiteral("XDG_CONFIG_HOME")) +
           QStringLiteral("/Vantaro/Vantaro.conf");
}

// Binds the P, and has letters drawn with `modifier` held, in the settings the session's program
// starts with.
void bindP(const GnomeSession& session, const std::function<void(GestureBinding&)>& edit,
           GestureModifier modifier) {
    FileSettingsStore store(settingsFile(session));
    FakeDefaultApplications apps;
    GestureSettings settings(store, apps);
    settings.update("P", edit);
    settings.setModifier(modifier);
}

// Whether `done` came within `ms`.
bool waitUntil(const std::function<bool()>& done, int ms) {
    for (QDeadlineTimer deadline(ms); !done(); QThread::msleep(100)) {
        if (deadline.hasExpired())
            return false;
    }
    return true;
}

// The session, the program in it and the user's hands; `problem` says what did not come up.
struct ProgramInSession {
    GnomeSession session;
    QProcess* vantaro = nullptr;
    std::unique_ptr<MutterRemoteInput> input;
    QString problem;
    // The key held while the letters are drawn: Alt, or Shift.
    unsigned modifierKey;

    explicit ProgramInSession(const std::function<void(GestureBinding&)>& bind = {},
                              GnomeSession::Options options = {},
                              GestureModifier modifier = GestureModifier::option)
        : session(options),
          modifierKey(modifier == GestureModifier::shift ? MutterRemoteInput::shiftKey
                                                         : MutterRemoteInput::altKey) {
        if (!session.isUp())
            return;
        if (bind)
            bindP(session, bind, modifier);
        vantaro = session.startProgram({QStringLiteral("--startup")});
        if (!session.waitForProgram(vantaro)) {
            problem = QString::fromUtf8(vantaro->readAllStandardError());
            return;
        }
        // With no tray to sit in, the program opens its controls, which take the focus: the
        // test's own windows come once they have it.
        if (!waitUntil([&] { return session.focusedWindow() == kProgramAppId; }, 15000)) {
            problem = QStringLiteral("the program's controls did not take the focus");
            return;
        }
        input = std::make_unique<MutterRemoteInput>(session.busAddress(), 1280, 800);
        if (!input->isUp())
            problem = QStringLiteral("no RemoteDesktop session");
    }
    bool isUp() const { return session.isUp() && problem.isEmpty(); }
    std::string errors() const { return vantaro->readAllStandardError().toStdString(); }

    // Draws the P with the modifier held until `done`, three times at most.
    bool drawLetterPUntil(const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            input->drawLetterP(modifierKey);
            if (waitUntil(done, 3000))
                return true;
        }
        return false;
    }
};

#define SKIP_OR_FAIL_UNLESS_UP(setup)                                                         \
    if (!(setup).session.isUp()) {                                                            \
        ASSERT_FALSE((setup).session.shellCameUp()) << (setup).session.error().toStdString(); \
        GTEST_SKIP() << "no GNOME Shell: " << (setup).session.error().toStdString();          \
    }                                                                                         \
    ASSERT_TRUE((setup).isUp()) << (setup).problem.toStdString()

TEST(GnomeActionsTest, TheToggleKeyHeldByTheShellTogglesTheTrail) {
    ProgramInSession setup;
    SKIP_OR_FAIL_UNLESS_UP(setup);
    // The program hands the Shell its toggle key, kept in the extension's settings.
    const QString keyfile = setup.session.environment().value(QStringLiteral("XDG_CONFIG_HOME")) +
                            QStringLiteral("/glib-2.0/settings/keyfile");
    ASSERT_TRUE(waitUntil(
        [&] {
            QFile file(keyfile);
            return file.open(QIODevice::ReadOnly) &&
                   file.readAll().contains("toggle-trail=['<Control><Alt>t']");
        },
        10000))
        << setup.errors();
    // A window with the focus shows which presses the Shell did not take: T is the key with
    // XKB code 28.
    ChildOutput keys{setup.session.startClient(
                         kWindowProbe, {QStringLiteral("1"), QStringLiteral("full-screen")}),
                     QProcess::StandardOutput,
                     {}};
    ASSERT_TRUE(keys.waitFor(QStringLiteral("ready"), 10000)) << keys.text.toStdString();
    const auto presses = [&] { return keys.read().count(QStringLiteral("press 28 ")); };
    const auto pressToggleKey = [&] {
        setup.input->key(kControlKey, true);
        setup.input->key(MutterRemoteInput::altKey, true);
        setup.input->tap('t');
        setup.input->key(MutterRemoteInput::altKey, false);
        setup.input->key(kControlKey, false);
    };
    const auto savedEnabled = [&] {
        FileSettingsStore store(settingsFile(setup.session));
        return AppState(store).enabled();
    };

    // The settings hold the key a moment before the Shell takes it: until then a press reaches
    // the window, and is made again.
    const bool before = savedEnabled();
    for (int attempt = 0; attempt < 3 && savedEnabled() == before; ++attempt) {
        const qsizetype seen = presses();
        pressToggleKey();
        waitUntil([&] { return savedEnabled() != before || presses() > seen; }, 5000);
    }
    ASSERT_NE(savedEnabled(), before) << keys.text.toStdString() << setup.errors();
    // Once the Shell has it, each press toggles the trail and none reaches the window.
    const qsizetype seen = presses();
    pressToggleKey();
    EXPECT_TRUE(waitUntil([&] { return savedEnabled() == before; }, 5000)) << setup.errors();
    EXPECT_EQ(presses(), seen) << keys.text.toStdString();
}

TEST(GnomeActionsTest, PressKeysReachesTheFocusedWaylandWindow) {
    ProgramInSession setup([](GestureBinding& binding) {
        binding.kind = GestureActionKind::pressKeys;
        binding.keys = KeyCombo{13, ModifierMask::control, "Ctrl+W"};
    });
    SKIP_OR_FAIL_UNLESS_UP(setup);
    ChildOutput keys{setup.session.startClient(
                         kWindowProbe, {QStringLiteral("1"), QStringLiteral("full-screen")}),
                     QProcess::StandardOutput,
                     {}};
    ASSERT_TRUE(keys.waitFor(QStringLiteral("ready"), 10000)) << keys.text.toStdString();

    // W is the key with XKB code 25 (evdev 17).
    EXPECT_TRUE(setup.drawLetterPUntil([&] { return keys.read().contains("press 25 Ctrl+W"); }))
        << keys.text.toStdString() << setup.errors();
}

TEST(GnomeActionsTest, QuitCurrentAppClosesTheFocusedWaylandApplication) {
    ProgramInSession setup(
        [](GestureBinding& binding) { binding.kind = GestureActionKind::quitApp; });
    SKIP_OR_FAIL_UNLESS_UP(setup);
    QProcess* app = setup.session.startClient(kWindowProbe, {QStringLiteral("2")});
    ChildOutput said{app, QProcess::StandardOutput, {}};
    ASSERT_TRUE(said.waitFor(QStringLiteral("shown"), 10000)) << said.text.toStdString();

    // Both of its windows are asked to close, and it ends (a busy machine may take a while
    // over that); the program and the Shell go on.
    const auto closed = [&] { return said.read().count(QStringLiteral("closed")) >= 2; };
    const auto ended = [app] {
        // Notices the end with no event loop running.
        app->waitForFinished(0);
        return app->state() == QProcess::NotRunning;
    };
    EXPECT_TRUE(setup.drawLetterPUntil(closed)) << said.read().toStdString() << setup.errors();
    EXPECT_TRUE(waitUntil(ended, 15000)) << said.read().toStdString();
    EXPECT_EQ(said.read().count(QStringLiteral("closed")), 2) << said.text.toStdString();
    EXPECT_EQ(setup.vantaro->state(), QProcess::Running);
    EXPECT_TRUE(setup.session.overviewActive().has_value());
}

TEST(GnomeActionsTest, AScreenshotSavesWhatTheScreenShows) {
    ProgramInSession setup(
        [](GestureBinding& binding) { binding.kind = GestureActionKind::screenshot; });
    SKIP_OR_FAIL_UNLESS_UP(setup);
    const QDir pictures(setup.session.environment().value(QStringLiteral("HOME")) +
                        QStringLiteral("/Pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures.path()));
    ChildOutput keys{setup.session.startClient(
                         kWindowProbe, {QStringLiteral("1"), QStringLiteral("full-screen")}),
                     QProcess::StandardOutput,
                     {}};
    ASSERT_TRUE(keys.waitFor(QStringLiteral("ready"), 10000)) << keys.text.toStdString();

    const QStringList pngs = {QStringLiteral("Screenshot *.png")};
    ASSERT_TRUE(setup.drawLetterPUntil([&] { return !pictures.entryList(pngs).isEmpty(); }))
        << setup.errors();
    const QStringList saved = pictures.entryList(pngs);
    const QImage shot(pictures.filePath(saved.first()));
    ASSERT_EQ(shot.size(), QSize(1280, 800)) << saved.first().toStdString();
    EXPECT_EQ(shot.pixel(640, 600), kWindowColour);
    // Nothing but the picture is left behind.
    EXPECT_EQ(pictures.entryList(QDir::Files | QDir::Hidden), saved);
}

// The screen as it stays while nothing moves (the same twice running), with `shown` holding of
// it; null if it did not settle so.
QImage settledScreen(GnomeSession& session, const std::function<bool(const QImage&)>& shown) {
    QImage screen, before;
    for (QDeadlineTimer deadline(15000); screen.isNull() || screen != before || !shown(screen);) {
        if (deadline.hasExpired())
            return {};
        before = screen;
        QThread::msleep(300);
        screen = session.screenshot();
    }
    return screen;
}

// Where the trail is looked for: the left of the screen, clear of the lock screen's clock, hint
// and password prompt, which lie in the middle.
const QRect kTrailArea(40, 240, 360, 360);

// The most pixels of kTrailArea that differ from `still` on the screen while the pointer goes
// once round a circle in it, and for a second after.
int trailPixels(ProgramInSession& setup, const QImage& still) {
    std::vector<QPointF> path;
    for (int i = 0; i <= 60; ++i) {
        const double a = 2 * M_PI * i / 60;
        path.push_back(QPointF(kTrailArea.center()) + 140 * QPointF(std::cos(a), std::sin(a)));
    }
    setup.input->trace(path, 30, 16);
    int most = 0;
    for (QDeadlineTimer deadline(1000); !deadline.hasExpired();) {
        const QImage screen = setup.session.screenshot();
        int changed = 0;
        for (int y = kTrailArea.top(); y <= kTrailArea.bottom(); ++y) {
            for (int x = kTrailArea.left(); x <= kTrailArea.right(); ++x)
                changed += screen.pixel(x, y) != still.pixel(x, y) ? 1 : 0;
        }
        most = std::max(most, changed);
    }
    return most;
}

// Whether the trail shows, the pointer resting away from kTrailArea before: once round is
// tried three times at most.
bool trailShows(ProgramInSession& setup) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        setup.input->moveTo(QPointF(1000, 700));
        const QImage still = settledScreen(setup.session, [](const QImage&) { return true; });
        if (!still.isNull() && trailPixels(setup, still) > 1000)
            return true;
    }
    return false;
}

// Without the GNOME display manager the Shell cannot check a password, so the session unlocks
// the screen through the Shell's screen saver interface. That waits for the password prompt's
// messages, which never end once the prompt is up (it retries for ever): the letters are drawn
// with Shift, the one modifier whose press leaves the prompt down.
TEST(GnomeActionsTest, BehindTheLockedScreenNoTrailIsDrawnAndNoLetterRunsUntilUnlocked) {
    GnomeSession::Options options;
    options.screenShield = true;
    ProgramInSession setup(
        [](GestureBinding& binding) { binding.kind = GestureActionKind::nextPreset; }, options,
        GestureModifier::shift);
    SKIP_OR_FAIL_UNLESS_UP(setup);
    const auto savedPreset = [&] {
        FileSettingsStore store(settingsFile(setup.session));
        return AppState(store).currentPreset();
    };
    std::optional<Preset> preset = savedPreset();
    const auto presetChanged = [&] { return savedPreset() != preset; };
    ASSERT_TRUE(trailShows(setup)) << setup.errors();
    ASSERT_TRUE(setup.drawLetterPUntil(presetChanged)) << setup.errors();
    preset = savedPreset();

    // The program's lock-screen action locks, and counts the lock as confirmed: nothing else is
    // tried once the confirmation time has gone.
    QDBusConnection bus =
        QDBusConnection::connectToBus(setup.session.busAddress(), QStringLiteral("locker"));
    FakeSystemCommands fallback;
    ScreenSaverSystemCommands commands(bus, ScreenSaverSystemCommands::gnome, fallback);
    commands.lockScreen();
    EXPECT_TRUE(serveUntil([&] { return setup.session.screenLocked() == true; }));
    serveFor(int(ProcessSystemCommands::lockConfirmationTime.count()) + 500);
    EXPECT_EQ(fallback.calls, QStringList());
    ASSERT_EQ(setup.session.screenLocked(), true);
    ASSERT_TRUE(waitUntil([&] { return !setup.session.extensionEnabled(); }, 10000));

    // The lock screen, awake (it fades to black until the pointer moves), shows no trail, and a
    // P drawn on it runs nothing.
    const QImage lockScreen = settledScreen(setup.session, [&](const QImage& screen) {
        setup.input->moveTo(QPointF(1000, 700));
        setup.input->moveTo(QPointF(1010, 700));
        return screen.pixel(kTrailArea.center()) != qRgb(0, 0, 0);
    });
    ASSERT_FALSE(lockScreen.isNull());
    EXPECT_EQ(trailPixels(setup, lockScreen), 0);
    setup.input->drawLetterP(setup.modifierKey);
    EXPECT_FALSE(waitUntil(presetChanged, 3000));
    EXPECT_EQ(setup.session.screenLocked(), true);

    // Unlocked, the Shell turns the extension back on: the trail and the letters work again.
    setup.session.unlockScreen();
    ASSERT_TRUE(waitUntil([&] { return setup.session.screenLocked() == false; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return setup.session.extensionEnabled(); }, 10000));
    EXPECT_TRUE(trailShows(setup)) << setup.errors();
    EXPECT_TRUE(setup.drawLetterPUntil(presetChanged)) << setup.errors();
    QDBusConnection::disconnectFromBus(QStringLiteral("locker"));
}

TEST(GnomeActionsTest, OnlyTheProgramsOrdersWithArgumentsInRangeAreObeyed) {
    GnomeSession session;
    if (!session.isUp()) {
        ASSERT_FALSE(session.shellCameUp()) << session.error().toStdString();
        GTEST_SKIP() << "no GNOME Shell: " << session.error().toStdString();
    }
    // The test owns the program's name; a stranger does not.
    QDBusConnection own = QDBusConnection::connectToBus(session.busAddress(), "gnome-owner");
    SessionBusService service(own, "gnome-actions-test");
    ASSERT_EQ(service.claim(), InstanceChannel::Claim::ours);
    QDBusConnection stranger = QDBusConnection::connectToBus(session.busAddress(), "stranger");
    const auto order = [](QDBusConnection& bus, const char* method, const QVariantList& arguments) {
        QDBusMessage message =
            GnomeShellExtensionLink::extension.method(QString::fromLatin1(method));
        message.setArguments(arguments);
        return bus.call(message, QDBus::Block, 5000);
    };
    // Trail frames: one monitor's, with one draw of `rectangles` rectangles and `bytes` bytes of
    // their coordinates (112 a rectangle), and a letter flash of `flash` pixels a side with
    // `flashBytes` bytes (4 a pixel); `count` of them.
    qDBusRegisterMetaType<ShellTrailDraw>();
    qDBusRegisterMetaType<QList<ShellTrailDraw>>();
    qDBusRegisterMetaType<ShellTrailPart>();
    qDBusRegisterMetaType<QList<ShellTrailPart>>();
    const auto trail = [](int count, uint variant, uint rectangles, int bytes, double unit = 1,
                          double red = 1, int flash = 0, int flashBytes = 0) {
        const ShellTrailPart part{QRect(0, 0, 1280, 800),
                                  QRect(10, 10, 20, 20),
                                  unit,
                                  true,
                                  {ShellTrailDraw{variant, red, 0.5, 0.2, 1, 2, rectangles}},
                                  QByteArray(bytes, '\0'),
                                  QRect(100, 100, flash, flash),
                                  QSize(flash, flash),
                                  QByteArray(flashBytes, '\0')};
        return QVariantList{QVariant::fromValue(QList<ShellTrailPart>(count, part))};
    };
    // Where the owner's screenshot goes.
    QFile sink(QStringLiteral("/dev/null"));
    ASSERT_TRUE(sink.open(QIODevice::WriteOnly));
    struct Case {
        const char* method;
        QVariantList arguments;
        const char* ownersAnswer;  // empty: obeyed
    };
    const Case cases[] = {
        {"SetToggleKey", {QStringLiteral("<Control><Alt>t")}, ""},
        {"SetToggleKey", {QStringLiteral("")}, ""},
        {"SetToggleKey",
         {QStringLiteral("<Control>t'; x")},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"PressKeys", {uint('a'), uint(ModifierMask::shift)}, ""},
        {"PressKeys", {uint(0), uint(0)}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"PressKeys", {uint('a'), uint(1)}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"ActiveWindow", {}, ""},
        {"CloseActiveApp", {qlonglong(-1)}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"CloseActiveApp", {qlonglong(1)}, ""},
        {"SetGestureModifier", {uint(0), 12.0, uint(4096)}, ""},
        {"Screenshot", {QVariant::fromValue(QDBusUnixFileDescriptor(sink.handle()))}, ""},
        {"ShowTrail", trail(0, 0, 0, 0), ""},
        {"ShowTrail", trail(1, 3, 1, 112), ""},
        {"ShowTrail", trail(2, 0, 2, 224), ""},
        {"ShowTrail", trail(1, 0, 1, 100), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"ShowTrail", trail(1, 4, 1, 112), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"ShowTrail", trail(1, 0, 1, 112, 0), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"ShowTrail", trail(1, 0, 1, 112, 1, qQNaN()), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"ShowTrail", trail(17, 0, 0, 0), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"ShowTrail", trail(1, 0, 70000, 0), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"ShowTrail", trail(1, 0, 0, 0, 1, 1, 8, 256), ""},
        {"ShowTrail", trail(1, 0, 0, 0, 1, 1, 8, 255), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"ShowTrail", trail(1, 0, 0, 0, 1, 1, 2000, 0), "org.freedesktop.DBus.Error.InvalidArgs"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(order(stranger, c.method, c.arguments).errorName().toStdString(),
                  "org.freedesktop.DBus.Error.AccessDenied")
            << c.method;
        EXPECT_EQ(order(own, c.method, c.arguments).errorName().toStdString(), c.ownersAnswer)
            << c.method;
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
}

}  // namespace
}  // namespace vantaro::e2e
