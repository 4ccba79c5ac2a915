// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include <signal.h>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSettings>

#include "e2e/x11_desktop.h"
#include "platform/session_bus_service.h"
#include "support/while_serving.h"

namespace vantaro::e2e {
namespace {

using testing::whileServing;

// Calls the service's object from another connection, as another program would.
QDBusMessage call(QDBusConnection& bus, const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(SessionBusService::serviceName,
                                                          SessionBusService::objectPath,
                                                          SessionBusService::interfaceName, method);
    message.setArguments(arguments);
    return whileServing([&] { return bus.call(message, QDBus::Block, 3000); });
}

// The service on a real session bus: it holds the name, answers its own session's requests
// once they are handled, and refuses anything else with an error, never a signal.
TEST(SessionBusServiceTest, AnswersItsSessionAndRefusesEverythingElse) {
    X11Desktop desktop(X11Desktop::Options{.windowManager = false, .compositor = false});
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    const QString address = desktop.environment().value("DBUS_SESSION_BUS_ADDRESS");
    QDBusConnection serviceBus = QDBusConnection::connectToBus(address, "service");
    QDBusConnection clientBus = QDBusConnection::connectToBus(address, "client");
    {
        SessionBusService service(serviceBus, "1/:5");
        ASSERT_EQ(service.claim(), InstanceChannel::Claim::ours);
        int activations = 0;
        int toggles = 0;
        QObject::connect(&service, &InstanceChannel::requested, [&](InstanceRequest::Kind kind) {
            ++(kind == InstanceRequest::Kind::activate ? activations : toggles);
        });

        SessionBusService sameSession(clientBus, "1/:5");
        EXPECT_EQ(sameSession.claim(), InstanceChannel::Claim::taken);
        EXPECT_EQ(
            whileServing([&] { return sameSession.send(InstanceRequest::Kind::toggleTrail); }),
            InstanceReply::confirmed);
        EXPECT_EQ(toggles, 1);
        EXPECT_EQ(whileServing([&] { return sameSession.send(InstanceRequest::Kind::activate); }),
                  InstanceReply::confirmed);
        EXPECT_EQ(activations, 1);
        SessionBusService otherSession(clientBus, "2/:6");
        EXPECT_EQ(whileServing([&] { return otherSession.send(InstanceRequest::Kind::activate); }),
                  InstanceReply::otherSession);

        struct Case {
            const char* method;
            QVariantList arguments;
            const char* error;
        };
        const Case cases[] = {
            {"Quit", {QStringLiteral("1/:5")}, "org.freedesktop.DBus.Error.InvalidArgs"},
            {"Activate", {}, "org.freedesktop.DBus.Error.InvalidArgs"},
            {"Activate", {5}, "org.freedesktop.DBus.Error.InvalidArgs"},
            {"Activate",
             {QStringLiteral("1/:5"), QStringLiteral("1/:5")},
             "org.freedesktop.DBus.Error.InvalidArgs"},
            {"Activate", {QStringLiteral("1/:5 x")}, "org.freedesktop.DBus.Error.InvalidArgs"},
            {"Activate", {QString(4000, 'a')}, "org.freedesktop.DBus.Error.InvalidArgs"},
            {"ToggleTrail", {QStringLiteral("1/:6")}, SessionBusService::otherSessionError},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.method);
            const QDBusMessage reply = call(clientBus, c.method, c.arguments);
            EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
            EXPECT_EQ(reply.errorName(), QLatin1String(c.error));
        }
        EXPECT_EQ(activations, 1);
        EXPECT_EQ(toggles, 1);
    }
    // Gone with the program: nothing is left to claim or squat.
    EXPECT_FALSE(clientBus.interface()->isServiceRegistered(SessionBusService::serviceName));
    QDBusConnection::disconnectFromBus("service");
    QDBusConnection::disconnectFromBus("client");
}

// The real program on the test desktop's session bus.
class SingleInstanceAppTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString(); }

    static bool trailEnabled(const X11Desktop& on) {
        return QSettings(on.home() + "/.config/Vantaro/Vantaro.conf", QSettings::IniFormat)
            .value("trailEnabled", true)
            .toBool();
    }
    // Runs `vantaro` with `args` on `on` to its end.
    static QProcess* runToEnd(X11Desktop& on, const QStringList& args,
                              const QProcessEnvironment& env = {}) {
        QProcess* process = on.start(QStringLiteral(VANTARO_BIN_DIR "/vantaro"), args, env);
        process->waitForFinished(15000);
        return process;
    }
    // Starts the program and waits until it answers: the first confirmed toggle turns its
    // trail off.
    static QProcess* startAnswering(X11Desktop& on, const QProcessEnvironment& env = {}) {
        QProcess* app = on.start(QStringLiteral(VANTARO_BIN_DIR "/vantaro"), {}, env);
        X11Desktop::waitFor([&] { return runToEnd(on, {"--toggle-trail"}, env)->exitCode() == 0; },
                            20000);
        return app;
    }

    X11Desktop desktop{X11Desktop::Options{.windowManager = false, .compositor = false}};
};

// A program that holds the session but cannot answer (here: stopped): the command says so
// instead of reporting success.
TEST_F(SingleInstanceAppTest, TheCommandSucceedsOnlyWhenTheProgramConfirms) {
    QProcess* app = startAnswering(desktop);
    ASSERT_FALSE(trailEnabled(desktop));
    ::kill(pid_t(app->processId()), SIGSTOP);
    QProcess* command = runToEnd(desktop, {"--toggle-trail"});
    ::kill(pid_t(app->processId()), SIGCONT);
    EXPECT_EQ(command->exitCode(), 1);
    EXPECT_TRUE(command->readAllStandardError().contains("did not confirm"));
    // Running again, it answers again (the request it missed may still be carried out late).
    EXPECT_EQ(runToEnd(desktop, {"--toggle-trail"})->exitCode(), 0);
}

// Another program holding the name, not answering as this one does: the launch says so and
// ends with a failure, rather than quietly.
TEST_F(SingleInstanceAppTest, ALaunchThatCannotClaimTheSessionSaysWhy) {
    QDBusConnection squatter = QDBusConnection::connectToBus(
        desktop.environment().value("DBUS_SESSION_BUS_ADDRESS"), "squatter");
    ASSERT_TRUE(squatter.registerService(SessionBusService::serviceName));
    QProcess* launch = runToEnd(desktop, {});
    EXPECT_EQ(launch->state(), QProcess::NotRunning);
    EXPECT_EQ(launch->exitCode(), 1);
    EXPECT_TRUE(launch->readAllStandardError().contains("does not answer"));
    QDBusConnection::disconnectFromBus("squatter");
}

// Two desktop sessions of one user that share the session bus and the runtime folder: each
// runs its own program, and the command toggles the trail of its own session only.
TEST_F(SingleInstanceAppTest, EachSessionOfAUserRunsItsOwnProgram) {
    X11Desktop second(X11Desktop::Options{.windowManager = false, .compositor = false});
    ASSERT_TRUE(second.isUp()) << second.error().toStdString();
    QProcessEnvironment shared;
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"})
        shared.insert(name, desktop.environment().value(name));

    QProcess* first = startAnswering(desktop);
    ASSERT_FALSE(trailEnabled(desktop));
    QProcess* other = startAnswering(second, shared);
    EXPECT_EQ(other->state(), QProcess::Running) << other->readAllStandardError().data();
    EXPECT_FALSE(trailEnabled(second));
    EXPECT_FALSE(trailEnabled(desktop));
    EXPECT_EQ(runToEnd(second, {"--toggle-trail"}, shared)->exitCode(), 0);
    EXPECT_TRUE(X11Desktop::waitFor([&] { return trailEnabled(second); }, 3000));
    EXPECT_FALSE(trailEnabled(desktop));
    EXPECT_EQ(runToEnd(desktop, {"--toggle-trail"})->exitCode(), 0);
    EXPECT_TRUE(X11Desktop::waitFor([&] { return trailEnabled(desktop); }, 3000));
    EXPECT_TRUE(trailEnabled(second));

    // Once the first session's program has ended, a launch in the second still finds that
    // session's program instead of taking the free bus name for another one.
    first->terminate();
    ASSERT_TRUE(first->waitForFinished(10000));
    QProcess* again = runToEnd(second, {}, shared);
    EXPECT_EQ(again->state(), QProcess::NotRunning);
    EXPECT_EQ(again->exitCode(), 0) << again->readAllStandardError().data();
    EXPECT_EQ(other->state(), QProcess::Running);
}

// Without a session bus the private socket of the session does the same.
TEST_F(SingleInstanceAppTest, WithoutASessionBusTheSessionSocketServes) {
    QProcessEnvironment noBus;
    noBus.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + desktop.home() + "/no-bus");
    QProcess* app = startAnswering(desktop, noBus);
    ASSERT_FALSE(trailEnabled(desktop));
    QProcess* second = runToEnd(desktop, {}, noBus);
    EXPECT_EQ(second->state(), QProcess::NotRunning);
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().data();
    EXPECT_EQ(runToEnd(desktop, {"--toggle-trail"}, noBus)->exitCode(), 0);
    EXPECT_TRUE(X11Desktop::waitFor([&] { return trailEnabled(desktop); }, 3000));
    EXPECT_EQ(app->state(), QProcess::Running);
}

// A start that dies early (killed outright, under `ulimit -f 0` as before, when that limit
// ended the program) leaves nothing behind that blocks or silences the next one, with the bus
// or without.
TEST_F(SingleInstanceAppTest, AStartThatDiesLeavesNothingThatBlocksTheNext) {
    QProcessEnvironment noBus;
    noBus.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + desktop.home() + "/no-bus");
    for (const QProcessEnvironment& env : {QProcessEnvironment(), noBus}) {
        SCOPED_TRACE(env.isEmpty() ? "session bus" : "no bus");
        QProcess* dying =
            desktop.start("/bin/sh", {"-c", "ulimit -f 0; exec " VANTARO_BIN_DIR "/vantaro"}, env);
        if (!dying->waitForFinished(3000)) {
            ::kill(pid_t(dying->processId()), SIGKILL);
            dying->waitForFinished(3000);
        }
        QProcess* next = startAnswering(desktop, env);
        EXPECT_EQ(next->state(), QProcess::Running) << next->readAllStandardError().data();
        EXPECT_EQ(runToEnd(desktop, {"--toggle-trail"}, env)->exitCode(), 0);
        ::kill(pid_t(next->processId()), SIGKILL);
        next->waitForFinished(3000);
    }
}

// Under a file size limit of nothing every save fails: the program says so and runs on,
// answering its session, instead of ending at its first write.
TEST_F(SingleInstanceAppTest, AProgramThatMayWriteNoFileRunsOnAndSaysSo) {
    QProcess* app =
        desktop.start("/bin/sh", {"-c", "ulimit -f 0; exec " VANTARO_BIN_DIR "/vantaro"});
    EXPECT_TRUE(X11Desktop::waitFor(
        [&] { return runToEnd(desktop, {"--toggle-trail"})->exitCode() == 0; }, 20000));
    EXPECT_EQ(app->state(), QProcess::Running);
    QByteArray said;
    EXPECT_TRUE(X11Desktop::waitFor(
        [&] {
            app->waitForReadyRead(100);
            said += app->readAllStandardError();
            return said.contains("the settings could not be saved");
        },
        5000))
        << said.data();
}

}  // namespace
}  // namespace vantaro::e2e
