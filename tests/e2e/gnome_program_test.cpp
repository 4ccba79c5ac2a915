// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// The program's side of the GNOME Shell extension, against the real extension in a headless
// GNOME Shell driven through Mutter's RemoteDesktop: a letter drawn with the gesture modifier
// held comes back to the gesture controller and runs its action; only the owners of the two
// names are obeyed (the Shell by the program, the program by the extension); a Super stroke
// does not open the overview as a lone Super tap does. The whole program does the same as a
// client of the session, says nothing is missing, and says what to enable when the extension is
// missing.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <functional>

#include "common/modifier_mask.h"
#include "e2e/compositor_program.h"
#include "e2e/gnome_session.h"
#include "e2e/mutter_remote_input.h"
#include "platform/compositor_call_receiver.h"
#include "platform/gnome/gnome_shell_extension_link.h"

namespace vantaro::e2e {
namespace {

using Program = CompositorProgram<GnomeShellExtensionLink>;

// A new connection to the session's bus, apart from the program's.
QDBusConnection connect(const GnomeSession& session, const QString& name) {
    return QDBusConnection::connectToBus(session.busAddress(), name);
}

TEST(GnomeProgramTest, AnAltDrawnPRunsNextPresetAndOnlyTheOwnersAreObeyed) {
    GnomeSession session;
    if (!session.isUp()) {
        ASSERT_FALSE(session.shellCameUp()) << session.error().toStdString();
        GTEST_SKIP() << "no GNOME Shell: " << session.error().toStdString();
    }
    Program program(connect(session, QStringLiteral("vantaro-program")), QRectF(0, 0, 1280, 800));
    ASSERT_EQ(program.service.claim(), InstanceChannel::Claim::ours);
    program.controller.start(program.state, program.gestures);
    program.trail.sendSettings();
    const std::optional<Preset> before = program.state.currentPreset();

    QDBusConnection stranger = connect(session, QStringLiteral("stranger"));
    // A stranger's P is not heard by the program...
    QList<double> xyt;
    for (std::size_t i = 0; i < kLetterP.size(); ++i)
        xyt << kLetterP[i].x() << kLetterP[i].y() << 0.1 * double(i);
    QDBusMessage stroke = QDBusMessage::createMethodCall(
        QLatin1String(SessionBusService::serviceName), QLatin1String(SessionBusService::objectPath),
        QLatin1String(CompositorCallReceiver::programInterface), QStringLiteral("StrokeFinished"));
    stroke << uint(ModifierMask::option) << QVariant::fromValue(xyt);
    EXPECT_EQ(stranger.call(stroke, QDBus::BlockWithGui, 5000).errorName().toStdString(),
              "org.freedesktop.DBus.Error.AccessDenied");
    serveFor(200);
    EXPECT_EQ(program.state.currentPreset(), before);
    // ...and its order to stop the strokes is not obeyed by the extension.
    QDBusMessage order =
        QDBusMessage::createMethodCall(QLatin1String(GnomeShellExtensionLink::shellService),
                                       QLatin1String(GnomeShellExtensionLink::extensionPath),
                                       QLatin1String(GnomeShellExtensionLink::extensionInterface),
                                       QStringLiteral("SetGestureModifier"));
    order << uint(0) << 12.0 << uint(4096);
    EXPECT_EQ(stranger.call(order, QDBus::Block, 5000).errorName().toStdString(),
              "org.freedesktop.DBus.Error.AccessDenied");

    // The user draws the P. The program's own order goes out unanswered: a P drawn before the
    // extension took it is drawn again.
    MutterRemoteInput input(session.busAddress(), 1280, 800);
    ASSERT_TRUE(input.isUp());
    const auto ran = [&] { return program.state.currentPreset() != before; };
    for (int attempt = 0; attempt < 3 && !ran(); ++attempt) {
        input.drawLetterP(MutterRemoteInput::altKey);
        serveUntil(ran, 3000);
    }
    EXPECT_EQ(program.state.currentPreset(), nextPreset(before));
    EXPECT_FALSE(program.state.gestureStrokeActive());
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
}

TEST(GnomeProgramTest, ASuperStrokeKeepsTheOverviewShut) {
    GnomeSession session;
    if (!session.isUp()) {
        ASSERT_FALSE(session.shellCameUp()) << session.error().toStdString();
        GTEST_SKIP() << "no GNOME Shell: " << session.error().toStdString();
    }
    Program program(connect(session, QStringLiteral("vantaro-program")), QRectF(0, 0, 1280, 800));
    ASSERT_EQ(program.service.claim(), InstanceChannel::Claim::ours);
    program.gestures.setModifier(GestureModifier::command);
    program.controller.start(program.state, program.gestures);
    program.trail.sendSettings();
    MutterRemoteInput input(session.busAddress(), 1280, 800);
    ASSERT_TRUE(input.isUp());

    // A lone tap of Super opens the overview, and Escape shuts it.
    const auto overview = [&session](bool open) {
        return [&session, open] { return session.overviewActive() == open; };
    };
    input.tap(MutterRemoteInput::superKey);
    ASSERT_TRUE(serveUntil(overview(true), 10000));
    input.tap(MutterRemoteInput::escapeKey);
    ASSERT_TRUE(serveUntil(overview(false), 10000));

    // A P drawn with Super held runs, and its release opens nothing.
    const std::optional<Preset> before = program.state.currentPreset();
    const auto ran = [&] { return program.state.currentPreset() != before; };
    for (int attempt = 0; attempt < 3 && !ran(); ++attempt) {
        input.drawLetterP(MutterRemoteInput::superKey);
        serveUntil(ran, 3000);
    }
    EXPECT_EQ(program.state.currentPreset(), nextPreset(before));
    EXPECT_FALSE(serveUntil(overview(true), 1000));
}

TEST(GnomeProgramTest, TheProgramOnGnomeWaylandRunsAnAltDrawnPAndSaysNothingIsMissing) {
    GnomeSession session;
    if (!session.isUp()) {
        ASSERT_FALSE(session.shellCameUp()) << session.error().toStdString();
        GTEST_SKIP() << "no GNOME Shell: " << session.error().toStdString();
    }
    QProcess* vantaro = session.startProgram();
    ASSERT_TRUE(session.waitForProgram(vantaro)) << vantaro->readAllStandardError().toStdString();
    MemorySettingsStore fresh;
    const Preset next = nextPreset(AppState(fresh).currentPreset());
    const QString file = session.environment().value(QStringLiteral("XDG_CONFIG_HOME")) +
                         QStringLiteral("/Vantaro/Vantaro.conf");
    auto savedPreset = [&file] {
        FileSettingsStore store(file);
        return AppState(store).currentPreset();
    };
    // A preset is saved one colour after the other: the file matches none in between.
    std::optional<Preset> saved = savedPreset();
    MutterRemoteInput input(session.busAddress(), 1280, 800);
    ASSERT_TRUE(input.isUp());
    for (int attempt = 0; attempt < 3 && saved != next; ++attempt) {
        input.drawLetterP(MutterRemoteInput::altKey);
        for (QDeadlineTimer deadline(3000); saved != next && !deadline.hasExpired();
             QThread::msleep(100)) {
            saved = savedPreset();
        }
    }
    vantaro->terminate();
    vantaro->waitForFinished(5000);
    const std::string errors = vantaro->readAllStandardError().toStdString();
    EXPECT_EQ(saved, next) << errors;
    EXPECT_EQ(errors.find("no trail"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("gnome-extensions enable"), std::string::npos) << errors;
}

TEST(GnomeProgramTest, WithoutTheExtensionTheProgramRunsAndSaysWhatToEnable) {
    GnomeSession session({.extension = false});
    if (!session.isUp()) {
        ASSERT_FALSE(session.shellCameUp()) << session.error().toStdString();
        GTEST_SKIP() << "no GNOME Shell: " << session.error().toStdString();
    }
    // The rest of the program runs all the same.
    QProcess* vantaro = session.startProgram();
    QString errors;
    for (QDeadlineTimer deadline(15000);
         !errors.contains(QStringLiteral("gnome-extensions enable vantaro@invalid.vantaro")) &&
         !deadline.hasExpired() && vantaro->state() == QProcess::Running;
         vantaro->waitForReadyRead(100)) {
        errors += QString::fromUtf8(vantaro->readAllStandardError());
    }
    EXPECT_TRUE(errors.contains(QStringLiteral("gnome-extensions enable vantaro@invalid.vantaro")))
        << errors.toStdString();
    EXPECT_FALSE(vantaro->waitForFinished(1000)) << errors.toStdString();
    EXPECT_EQ(vantaro->state(), QProcess::Running);
}

}  // namespace
}  // namespace vantaro::e2e
