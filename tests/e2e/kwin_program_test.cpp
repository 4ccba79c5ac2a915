// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// The program's side of the KWin trail effect, against the real effect in a headless KWin: the
// program tells the effect its settings and gesture modifier, and a letter drawn with Alt held
// (KWin's fake input) comes back to the gesture controller and runs its action; a stroke sent
// by anyone but KWin is refused. The whole program does the same as a client of the session.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>

#include "common/modifier_mask.h"
#include "e2e/child_process.h"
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

// The program's objects on a connection of their own to the session's bus.
struct Program : SessionBus, CompositorProgram<KWinTrailEffectLink> {
    Program(const KWinSession& session, const QString& name)
        : SessionBus(session.environment(), name),
          CompositorProgram(SessionBus::bus, QRectF(0, 0, 800, 600)) {}
};

TEST(KWinProgramTest, AnAltDrawnPRunsNextPresetAndOnlyKWinIsHeard) {
    KWinSession session;
    if (!session.isUp())
        GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    Program program(session, QStringLiteral("vantaro-program"));
    ASSERT_EQ(program.service.claim(), InstanceChannel::Claim::ours);
    program.controller.start(program.state, program.gestures);
    program.trail.sendSettings();
    const std::optional<Preset> before = program.state.currentPreset();

    // The same P sent by a stranger: refused, and nothing runs.
    QList<double> xyt;
    for (std::size_t i = 0; i < kLetterP.size(); ++i)
        xyt << kLetterP[i].x() << kLetterP[i].y() << 0.1 * double(i);
    SessionBus stranger(session.environment(), QStringLiteral("stranger"));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(SessionBusService::serviceName), QLatin1String(SessionBusService::objectPath),
        QLatin1String(CompositorCallReceiver::programInterface), QStringLiteral("StrokeFinished"));
    call << uint(ModifierMask::option) << QVariant::fromValue(xyt);
    const QDBusMessage refused = stranger.bus.call(call, QDBus::BlockWithGui, 5000);
    EXPECT_EQ(refused.errorName().toStdString(), "org.freedesktop.DBus.Error.AccessDenied");
    EXPECT_EQ(program.state.currentPreset(), before);

    // The user draws the P; then the calls it caused come.
    QProcess* user = session.startProbe(drawLetterP());
    serveUntil([user] { return user->state() == QProcess::NotRunning; }, 30000);
    serveUntil([] { return false; }, 500);
    EXPECT_EQ(program.state.currentPreset(), nextPreset(before));
    EXPECT_FALSE(program.state.gestureStrokeActive());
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
    auto savedPreset = [file = session.settingsFile()] {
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
        Program program(session, QStringLiteral("vantaro-program-without-effect"));
        program.trail.checkEffect();
        EXPECT_EQ(program.state.trailNotice().toStdString(), missing.toStdString());
    }

    QProcess* vantaro = session.startServingProgram();
    ChildOutput errors{vantaro, QProcess::StandardError, {}};
    EXPECT_TRUE(errors.waitFor(QStringLiteral("vantaro: ") + missing, 10000))
        << errors.text.toStdString();
    // Still running once its panel and settings are up.
    EXPECT_FALSE(vantaro->waitForFinished(1000)) << errors.text.toStdString();
    EXPECT_EQ(vantaro->state(), QProcess::Running);
}

}  // namespace
}  // namespace vantaro::e2e
