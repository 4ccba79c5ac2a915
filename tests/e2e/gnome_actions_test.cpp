// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// The program's actions on GNOME Wayland, done by the real extension in a headless GNOME Shell
// driven through Mutter's RemoteDesktop: the toggle key, held as one of the Shell's
// keybindings, toggles the trail; "Press keys" reaches the focused native Wayland window; "Quit
// current app" closes a native Wayland application; a screenshot saves what the screen shows;
// and the extension obeys only the owner of the program's name, refusing arguments out of range.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <functional>

#include "actions/gesture_settings.h"
#include "common/modifier_mask.h"
#include "e2e/child_process.h"
#include "e2e/gnome_session.h"
#include "e2e/letter_p.h"
#include "e2e/mutter_remote_input.h"
#include "platform/gnome/gnome_shell_extension_link.h"
#include "platform/session_bus_service.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "support/fake_default_applications.h"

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

// Binds the P, in the settings the session's program starts with.
void bindP(const GnomeSession& session, const std::function<void(GestureBinding&)>& edit) {
    FileSettingsStore store(settingsFile(session));
    FakeDefaultApplications apps;
    GestureSettings(store, apps).update("P", edit);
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

    explicit ProgramInSession(const std::function<void(GestureBinding&)>& bind = {}) {
        if (!session.isUp())
            return;
        if (bind)
            bindP(session, bind);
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

    // Draws the P with Alt held until `done`, three times at most.
    bool drawLetterPUntil(const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            input->drawLetterP(MutterRemoteInput::altKey);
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

    // Both of its windows are asked to close, and it ends; the program and the Shell go on.
    const auto ended = [app] {
        // Notices the end with no event loop running.
        app->waitForFinished(0);
        return app->state() == QProcess::NotRunning;
    };
    EXPECT_TRUE(setup.drawLetterPUntil(ended)) << said.read().toStdString() << setup.errors();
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
