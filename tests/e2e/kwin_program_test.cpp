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
#include "platform/compositor_trail_effect.h"
#include "platform/kwin/kwin_trail_effect_link.h"
#include "platform/session_bus_service.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"

namespace vantaro::e2e {
namespace {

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

// The whole program, a client of the session without Xwayland (no X11 display at all), runs an
// Alt-drawn P: the next preset is saved.
void expectTheProgramRunsAnAltDrawnP(KWinSession& session) {
    const QProcessEnvironment env = session.environment();
    ASSERT_FALSE(env.contains(QStringLiteral("DISPLAY")));
    QProcess* vantaro = session.startServingProgram();
    ASSERT_EQ(vantaro->state(), QProcess::Running) << vantaro->readAllStandardError().toStdString();
    MemorySettingsStore fresh;
    const Preset next = nextPreset(AppState(fresh).currentPreset());
    const QString file =
        env.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Vantaro/Vantaro.conf");
    auto savedPreset = [&file] {
        FileSettingsStore store(file);
        return AppState(store).currentPreset();
    };
    std::optional<Preset> saved;
    session.drawLetterPUntil([&] { return (saved = savedPreset()) == next; });
    EXPECT_EQ(saved, next) << vantaro->readAllStandardError().toStdString();
}

TEST(KWinProgramTest, TheProgramOnPlasmaWaylandRunsAnAltDrawnP) {
    KWinSession session;
    if (!session.isUp())
        GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    expectTheProgramRunsAnAltDrawnP(session);
}

// The effect installed but not switched on in Desktop Effects: the program has KWin load it.
TEST(KWinProgramTest, TheProgramSwitchesOnTheEffectAndRunsAnAltDrawnP) {
    KWinSession session({.effect = KWinSession::Effect::switchedOff});
    if (!session.isUp())
        GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    expectTheProgramRunsAnAltDrawnP(session);
}

// Without the effect the program's objects say it is missing and what to do, and the whole
// program keeps running and says so on standard error.
TEST(KWinProgramTest, WithoutTheEffectTheProgramRunsAndSaysItIsMissing) {
    KWinSession session({.effect = KWinSession::Effect::absent});
    if (!session.isUp())
        GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    const QString missing =
        CompositorTrail::effectNotice(CompositorTrailEffect::Availability::missing);
    {
        Program program(QDBusConnection::connectToBus(
                            session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
                            QStringLiteral("vantaro-program-without-effect")),
                        QRectF(0, 0, 800, 600));
        program.trail.checkEffect();
        EXPECT_EQ(program.state.trailNotice().toStdString(), missing.toStdString());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("vantaro-program-without-effect"));

    QProcess* vantaro = session.startServingProgram();
    QString errors;
    for (QDeadlineTimer deadline(10000); !errors.contains(missing) && !deadline.hasExpired() &&
                                         vantaro->state() == QProcess::Running;
         vantaro->waitForReadyRead(100)) {
        errors += QString::fromUtf8(vantaro->readAllStandardError());
    }
    EXPECT_TRUE(errors.contains(QStringLiteral("vantaro: ") + missing)) << errors.toStdString();
    // Still running once its panel and settings are up.
    EXPECT_FALSE(vantaro->waitForFinished(1000)) << errors.toStdString();
    EXPECT_EQ(vantaro->state(), QProcess::Running);
}

}  // namespace
}  // namespace vantaro::e2e
