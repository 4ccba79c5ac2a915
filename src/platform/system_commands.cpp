// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/system_commands.h"

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

#include "platform/lock_confirmation.h"
#include "platform/session_watcher.h"

namespace vantaro {

namespace {

// Ends a program and whatever it started: it leads its own process group.
void killGroup(const QProcess& process) {
    // The process ID is 0 when nothing runs, and `kill` with 0 would signal this program's own
    // group. A negative ID addresses the group, which `setpgid` in `runFrom` gives the same number
    // as the process.
    if (const qint64 pid = process.processId(); pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
}

}  // namespace

// Both time limits are kept for later: `timeout_` bounds how long each started program may run,
// `lockConfirmation_` how long a lock may take to show. `session` is held by reference and must
// outlive this object.
ProcessSystemCommands::ProcessSystemCommands(SessionWatcher& session, Report report,
                                             std::chrono::milliseconds lockConfirmation,
                                             std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent),
      session_(session),
      report_(std::move(report)),
      lockConfirmation_(lockConfirmation),
      timeout_(timeout) {}

ProcessSystemCommands::~ProcessSystemCommands() {
    for (QProcess* process : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        // Every connection, also those made with its deadline as their context: the process
        // still signals (its start, its end) while it is destroyed with this object.
        process->disconnect();
        killGroup(*process);
    }
}

// Finds a program in the absolute folders of PATH and remembers the result. A miss is remembered
// too, as an empty path, so a program installed later is not found by this object.
QString ProcessSystemCommands::locate(const QString& program) {
    const auto known = located_.constFind(program);
    if (known != located_.constEnd())
        return *known;
    QStringList folders;
    for (const QString& folder : qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts)) {
        // A relative entry would depend on the current working directory.
        if (QDir::isAbsolutePath(folder))
            folders.append(folder);
    }
    // `findExecutable` searches the system's own paths when its list is empty, which would bring
    // back the skipped entries; hence the empty result here.
    const QString path =
        folders.isEmpty() ? QString() : QStandardPaths::findExecutable(program, folders);
    located_.insert(program, path);
    return path;
}

void ProcessSystemCommands::toggleMute() {
    runFrom(
        {
            {"wpctl", {"set-mute", "@DEFAULT_AUDIO_SINK@", "toggle"}},
            {"pactl", {"set-sink-mute", "@DEFAULT_SINK@", "toggle"}},
            {"amixer", {"-q", "sset", "Master", "toggle"}},
        },
        0, tr("The sound was not muted: neither PipeWire, PulseAudio nor ALSA answered."));
}

void ProcessSystemCommands::lockScreen() {
    // Tried in this order. Only loginctl is marked for confirmation: its success says that the
    // request was passed on, not that a locker acted. For the others exit code 0 is enough.
    runFrom(
        {
            {"loginctl", {"lock-session"}, true},
            {"xdg-screensaver", {"lock"}},
            {"dm-tool", {"lock"}},
            {"xflock4", {}},
            {"light-locker-command", {"-l"}},
            {"xscreensaver-command", {"-lock"}},
        },
        0, tr("The screen was not locked: no screen locker answered."));
}

// Runs the first installed candidate from `index` on and returns at once; the process's signals
// continue the chain. With wpctl missing and pactl present, index 0 moves to 1, and a failure of
// pactl calls this again with 2. Past the last candidate, `failure` is reported.
void ProcessSystemCommands::runFrom(Candidates candidates, std::size_t index, QString failure) {
    QString path;
    while (index < candidates.size() && path.isEmpty()) {
        path = locate(candidates[index].program);
        if (path.isEmpty())
            ++index;
    }
    if (path.isEmpty()) {
        if (report_)
            report_(failure);
        return;
    }

    auto* process = new QProcess(this);
    process->setProgram(path);
    process->setArguments(candidates[index].arguments);
    // With no input to wait for and no output pipes, nothing the program prints has to be read or
    // gathered here.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setWorkingDirectory(QStringLiteral("/"));
    // Runs in the child before the program is executed, so only calls allowed between fork and
    // exec belong here. It makes the child a group leader; without it `killGroup` would have no
    // group of that number to reach.
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
    // Killed, the program finishes with a crash, which hands on to the next.
    auto* deadline = new QTimer(process);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, process, [this, process, name = candidates[index].program] {
        if (report_)
            report_(tr("%1 did not answer within %2 seconds and was stopped.")
                        .arg(name)
                        .arg(std::chrono::duration<double>(timeout_).count()));
        killGroup(*process);
    });
    // The time counts from the actual start. The timer belongs to the process and goes with it.
    connect(process, &QProcess::started, deadline, [this, deadline] { deadline->start(timeout_); });
    const bool confirmsLock = candidates[index].confirmsLock;
    // Holds copies, since this call has returned long before the process ends.
    auto next = [this, candidates, index, failure] { runFrom(candidates, index + 1, failure); };
    connect(process, &QProcess::errorOccurred, this, [process, next](QProcess::ProcessError error) {
        // A program that could not start never finishes; every other error also ends in
        // `finished`, which carries on.
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        next();
    });
    connect(process, &QProcess::finished, this,
            [this, process, next, confirmsLock](int exitCode, QProcess::ExitStatus status) {
                process->deleteLater();
                // A crash, a kill by the deadline and a nonzero exit code all move on to the next
                // candidate.
                if (status != QProcess::NormalExit || exitCode != 0) {
                    next();
                } else if (confirmsLock) {
                    confirmLock([next](bool locked) {
                        if (!locked)
                            next();
                    });
                }
            });
    process->start();
}

// Calls `then` with true once the session stops being active, or with false when
// `lockConfirmation_` passes first.
void ProcessSystemCommands::confirmLock(std::function<void(bool locked)> then) {
    // A session already locked or switched away has no change left to signal, so waiting would end
    // in false and start further lockers.
    if (!session_.isActive()) {
        then(true);
        return;
    }
    // Whichever comes first, the session locking or the time running out, decides.
    LockConfirmation* confirmation = LockConfirmation::start(this, lockConfirmation_, then);
    connect(&session_, &SessionWatcher::resignedActive, confirmation, &LockConfirmation::confirm);
}

}  // namespace vantaro
