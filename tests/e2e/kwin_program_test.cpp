// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// The program's side of the KWin trail effect, against the real effect in a headless KWin: the
// program tells the effect its settings and gesture modifier, and a letter drawn with Alt held
// (KWin's fake input) comes back to the gesture controller and runs its action; a stroke sent
// by anyone but KWin is refused. The whole program does the same as a client of the session.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include "common/modifier_mask.h"
#include "e2e/compositor_program.h"
#include "e2e/kwin_session.h"
#include "platform/compositor_call_receiver.h"
#include "platform/kwin_trail_effect_link.h"

namespace vantaro::e2e {
namespace {

// The probe's commands that draw the P with Alt (evdev 56) held.
QStringList drawLetterP() {
    QStringList commands = {"move", "206", "163", "sleep", "100", "key", "56", "1", "sleep", "50"};
    for (std::size_t i = 1; i < kLetterP.size(); ++i) {
        commands << "line" << QString::number(kLetterP[i - 1].x())
                 << QString::number(kLetterP[i - 1].y()) << QString::number(kLetterP[i].x())
                 << QString::number(kLetterP[i].y()) << "6"
                 << "60";
    }
    return commands << "key"
                    << "56"
                    << "0"
                    << "sleep"
                    << "300";
}

using Program = CompositorProgram<KWinTrailEffectLink>;

// Runs the event loop until `process` ends, then a little longer for the calls it caused.
void serveUntilFinished(QProcess* process) {
    QEventLoop loop;
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (process->state() != QProcess::NotRunning)
        loop.exec();
    serveFor(500);
}

TEST(KWinProgramTest, AnAltDrawnPRunsNextPresetAndOnlyKWinIsHeard) {
    KWinSession session;
    if (!session.isUp())
        GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    const QString address = session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    Program program(QDBusConnection::connectToBus(address, QStringLiteral("vantaro-program")),
                    QRectF(0, 0, 800, 600));
    ASSERT_EQ(program.service.claim(), InstanceChannel::Claim::ours);
    program.controller.start(program.state, program.gestures);
    program.trail.sendSettings();
    const std::optional<Preset> before = program.state.currentPreset();

    // The same P sent by a stranger: refused, and nothing runs.
    QList<double> xyt;
    for (std::size_t i = 0; i < kLetterP.size(); ++i)
        xyt << kLetterP[i].x() << kLetterP[i].y() << 0.1 * double(i);
    QDBusConnection stranger = QDBusConnection::connectToBus(address, QStringLiteral("stranger"));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(SessionBusService::serviceName), QLatin1String(SessionBusService::objectPath),
        QLatin1String(CompositorCallReceiver::programInterface), QStringLiteral("StrokeFinished"));
    call << uint(ModifierMask::option) << QVariant::fromValue(xyt);
    const QDBusMessage refused = stranger.call(call, QDBus::BlockWithGui, 5000);
    EXPECT_EQ(refused.errorName().toStdString(), "org.freedesktop.DBus.Error.AccessDenied");
    EXPECT_EQ(program.state.currentPreset(), before);

    // The user draws the P.
    serveUntilFinished(session.startProbe(drawLetterP()));
    EXPECT_EQ(program.state.currentPreset(), nextPreset(before));
    EXPECT_FALSE(program.state.gestureStrokeActive());
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
}

TEST(KWinProgramTest, TheProgramOnPlasmaWaylandRunsAnAltDrawnP) {
    KWinSession session;
    if (!session.isUp())
        GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    const QProcessEnvironment env = session.environment();
    QProcess* vantaro = session.startProgram();
    const QString connection = QStringLiteral("vantaro-program-watch");
    {
        QDBusConnection bus = QDBusConnection::connectToBus(
            env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")), connection);
        QDeadlineTimer deadline(15000);
        while (
            !bus.interface()->isServiceRegistered(QLatin1String(SessionBusService::serviceName)) &&
            !deadline.hasExpired() && vantaro->state() == QProcess::Running) {
            QThread::msleep(100);
        }
    }
    QDBusConnection::disconnectFromBus(connection);
    ASSERT_EQ(vantaro->state(), QProcess::Running) << vantaro->readAllStandardError().toStdString();
    // The settings reach the effect just after the name is taken: a P drawn before that runs
    // nothing, so it is drawn again while nothing has been saved.
    MemorySettingsStore fresh;
    const Preset next = nextPreset(AppState(fresh).currentPreset());
    const QString file =
        env.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Vantaro/Vantaro.conf");
    auto savedPreset = [&file] {
        FileSettingsStore store(file);
        return AppState(store).currentPreset();
    };
    const std::optional<Preset> before = savedPreset();
    std::optional<Preset> saved = before;
    for (int attempt = 0; attempt < 3 && saved == before; ++attempt) {
        session.runProbe(drawLetterP());
        for (QDeadlineTimer deadline(3000); saved == before && !deadline.hasExpired();
             QThread::msleep(100)) {
            saved = savedPreset();
        }
    }
    EXPECT_EQ(saved, next) << vantaro->readAllStandardError().toStdString();
}

}  // namespace
}  // namespace vantaro::e2e
