// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/system_commands.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <functional>
#include <optional>

#include "platform/session_watcher.h"
#include "support/fake_session_watcher.h"
#include "unit/executable_file.h"
#include "unit/temporary_home.h"

namespace vantaro {
namespace {

using testing::readFile;
using testing::TemporaryHome;
using testing::writeExecutable;

using Call = std::function<void(SystemCommands&)>;

// Runs ProcessSystemCommands against small shell scripts that stand in for the real tools, then
// compares the log they write with the expected order of attempts. A table drives the mute and
// lock commands through one loop, each row with its own home, PATH, log and fake session. The fake
// session matters to locking alone: loginctl exiting with 0 is not enough, the session must also
// become inactive. A separate test covers a session that is inactive before the request.
struct Program {
    QString name;
    int exitStatus = 0;
};

struct Case {
    const char* name;
    Call call;
    // A candidate missing from this list is skipped without leaving a line in the log.
    std::vector<Program> installed;  // the programs on PATH
    bool logindLocks;                // the session locks once loginctl has run
    // The name is followed by a space even when there are no arguments, hence "xflock4 " with a
    // trailing space.
    QByteArray expectedRuns;         // "program arguments" lines, in order
    // True only where no candidate succeeds; a failure followed by a success is not reported.
    bool reportsFailure;
};

// The commands are looked up on PATH when they are needed; every case installs stand-ins that
// log their name and arguments to one file and exit with a chosen status, in a PATH of its own.
TEST(ProcessSystemCommandsTest, TriesTheCandidatesInOrderUntilOneSucceeds) {
    const Call mute = [](SystemCommands& c) { c.toggleMute(); };
    const Call lock = [](SystemCommands& c) { c.lockScreen(); };
    // All the lock candidates at once, each failing, so the row that uses them shows the full
    // order of attempts.
    const Program failing[] = {
        {"loginctl", 1}, {"xdg-screensaver", 1},      {"dm-tool", 1},
        {"xflock4", 1},  {"light-locker-command", 1}, {"xscreensaver-command", 1}};
    // The rows with only xset install a program that is no candidate, so the log stays empty and
    // the failure must still be reported.
    const Case cases[] = {
        {"mute, PipeWire",
         mute,
         {{"wpctl"}, {"pactl"}, {"amixer"}},
         false,
         "wpctl set-mute @DEFAULT_AUDIO_SINK@ toggle\n",
         false},
        {"mute, PipeWire not running",
         mute,
         {{"wpctl", 1}, {"pactl"}, {"amixer"}},
         false,
         "wpctl set-mute @DEFAULT_AUDIO_SINK@ toggle\npactl set-sink-mute @DEFAULT_SINK@ toggle\n",
         false},
        {"mute, ALSA only", mute, {{"amixer"}}, false, "amixer -q sset Master toggle\n", false},
        {"mute, every one fails",
         mute,
         {{"wpctl", 1}, {"pactl", 1}, {"amixer", 1}},
         false,
         "wpctl set-mute @DEFAULT_AUDIO_SINK@ toggle\npactl set-sink-mute @DEFAULT_SINK@ "
         "toggle\namixer -q sset Master toggle\n",
         true},
        {"mute, none installed", mute, {{"xset"}}, false, "", true},
        {"lock, logind locks",
         lock,
         {{"loginctl"}, {"xdg-screensaver"}},
         true,
         "loginctl lock-session\n",
         false},
        {"lock, logind answers but nothing locks",
         lock,
         {{"loginctl"}, {"xdg-screensaver"}},
         false,
         "loginctl lock-session\nxdg-screensaver lock\n",
         false},
        {"lock, no session id",
         lock,
         {{"loginctl", 1}, {"dm-tool"}},
         false,
         "loginctl lock-session\ndm-tool lock\n",
         false},
        {"lock, every one fails",
         lock,
         {std::begin(failing), std::end(failing)},
         false,
         "loginctl lock-session\nxdg-screensaver lock\ndm-tool lock\nxflock4 \n"
         "light-locker-command -l\nxscreensaver-command -lock\n",
         true},
        {"lock, XScreenSaver only",
         lock,
         {{"xscreensaver-command"}},
         false,
         "xscreensaver-command -lock\n",
         false},
        {"lock, none installed", lock, {{"xset"}}, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryHome home;
        const QString bin = home.root() + "/bin";
        // Nothing but bin is on PATH, so tools installed on the machine cannot be run by accident.
        // The scripts therefore name /bin/sh by its full path and rely on the shell's own printf.
        home.set("PATH", bin);
        const QString log = home.root() + "/runs";
        for (const Program& program : c.installed) {
            // Each run appends one line, with "$*" joining its arguments, so the log keeps the
            // order of runs across different programs.
            ASSERT_TRUE(writeExecutable(bin + "/" + program.name,
                                        "#!/bin/sh\nprintf '%s %s\\n' " + program.name.toUtf8() +
                                            " \"$*\" >> '" + log.toLocal8Bit() + "'\nexit " +
                                            QByteArray::number(program.exitStatus) + "\n"));
        }
        // The session and the report are declared before the commands that use them, so they are
        // destroyed after them.
        FakeSessionWatcher session;
        std::optional<QString> report;
        ProcessSystemCommands commands(
            session, [&](const QString& text) { report = text; }, std::chrono::milliseconds(200));
        c.call(commands);
        // Done once the last run has been decided on: no process left, no lock awaited.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Acts out the lock from inside the wait: the session turns inactive only once the
                // log shows that loginctl has run, and the isActive() check makes that happen
                // once.
                if (c.logindLocks && session.isActive() && readFile(log).startsWith("loginctl"))
                    session.setActive(false);
                // Where nothing is installed there may be no child at any time, so a row that
                // expects a failure also waits for its report.
                return commands.children().isEmpty() && (report || !c.reportsFailure);
            },
            10000));
        // Gives a surplus run or a late report time to show up before the results are compared.
        QTest::qWait(50);
        EXPECT_EQ(readFile(log), c.expectedRuns);
        EXPECT_EQ(report.has_value(), c.reportsFailure) << report.value_or("").toStdString();
    }
}

// A lock request while the session is locked already has nothing left to do.
TEST(ProcessSystemCommandsTest, LogindConfirmsAtOnceWhenTheSessionIsAlreadyLocked) {
    TemporaryHome home;
    const QString bin = home.root() + "/bin";
    home.set("PATH", bin);
    const QString log = home.root() + "/runs";
    // xdg-screensaver would succeed if it were tried, so its absence from the log shows that the
    // search stopped at loginctl.
    for (const char* program : {"loginctl", "xdg-screensaver"}) {
        ASSERT_TRUE(writeExecutable(bin + "/" + program, "#!/bin/sh\nprintf '%s\\n' " +
                                                             QByteArray(program) + " >> '" +
                                                             log.toLocal8Bit() + "'\n"));
    }
    FakeSessionWatcher session;
    // Inactive before the request, so no change of state will follow; the commands have to look at
    // the present state instead of waiting for a signal.
    session.setActive(false);
    bool reported = false;
    ProcessSystemCommands commands(session, [&](const QString&) { reported = true; });
    commands.lockScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands.children().isEmpty(); }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(readFile(log), "loginctl\n");
    EXPECT_FALSE(reported);
}

// A "." or an empty entry in PATH found programs in the working directory, kept all session: a
// "wpctl" planted there ran on the mute gesture.
TEST(ProcessSystemCommandsTest, ProgramsAreFoundInAbsolutePathEntriesOnlyAndRunInTheRoot) {
    TemporaryHome home;
    const QString log = home.root() + "/runs";
    const QByteArray logs =
        "#!/bin/sh\nprintf '%s in %s\\n' \"$0\" \"$(pwd)\" >> '" + log.toLocal8Bit() + "'\n";
    const QString planted = home.root() + "/work";
    for (const QString& program :
         {planted + "/wpctl", planted + "/rel/wpctl", home.root() + "/bin/pactl"})
        ASSERT_TRUE(writeExecutable(program, logs));
    home.set("PATH", ".::rel:" + home.root() + "/bin");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(planted));

    FakeSessionWatcher session;
    ProcessSystemCommands commands(session, {});
    commands.toggleMute();
    const bool done = QTest::qWaitFor([&] { return commands.children().isEmpty(); }, 10000);
    QDir::setCurrent(before);
    ASSERT_TRUE(done);
    EXPECT_EQ(readFile(log), home.root().toLocal8Bit() + "/bin/pactl in /\n");
}

// Whether the process `pid` names has ended: gone, or a zombie waiting for whoever adopted it.
bool hasEnded(const QByteArray& pid) {
    const QByteArray stat = readFile("/proc/" + QString::fromLatin1(pid) + "/stat");
    return stat.isEmpty() || stat.contains(") Z ");
}

// A program that never answers is stopped with everything it started, and the next one runs;
// one still running when the program ends goes the same way.
TEST(ProcessSystemCommandsTest, AProgramThatHangsIsStoppedWithItsChildrenAndTheNextRuns) {
    const QByteArray sleep = QStandardPaths::findExecutable("sleep").toLocal8Bit();
    ASSERT_FALSE(sleep.isEmpty());
    TemporaryHome home;
    const QString bin = home.root() + "/bin";
    home.set("PATH", bin);
    const QString children = home.root() + "/children";
    const QString log = home.root() + "/runs";
    ASSERT_TRUE(writeExecutable(bin + "/wpctl", "#!/bin/sh\n" + sleep + " 300 &\necho $! >> '" +
                                                    children.toLocal8Bit() + "'\n" + sleep +
                                                    " 300\n"));
    ASSERT_TRUE(
        writeExecutable(bin + "/pactl", "#!/bin/sh\necho pactl >> '" + log.toLocal8Bit() + "'\n"));
    FakeSessionWatcher session;
    QStringList reports;
    ProcessSystemCommands commands(
        session, [&](const QString& text) { reports.append(text); },
        ProcessSystemCommands::lockConfirmationTime, std::chrono::milliseconds(300));
    commands.toggleMute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return readFile(log) == "pactl\n"; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands.children().isEmpty(); }, 10000));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("wpctl did not answer")) << reports[0].toStdString();
    const QByteArray pid = readFile(children).trimmed();
    ASSERT_FALSE(pid.isEmpty());
    EXPECT_TRUE(hasEnded(pid)) << pid.data();

    // Ended straight after the call, before the helper's start has been heard of: what the
    // helper still signals must not reach the commands as they go.
    {
        ProcessSystemCommands ending(session, {});
        ending.toggleMute();
    }
    ASSERT_TRUE(QFile::remove(children));
    {
        ProcessSystemCommands ending(session, {});
        ending.toggleMute();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !readFile(children).isEmpty(); }, 10000));
    }
    const QByteArray left = readFile(children).trimmed();
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasEnded(left); }, 5000))
        << "left running when the program ended: " << left.data();
}

}  // namespace
}  // namespace vantaro
