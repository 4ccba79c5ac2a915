// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "e2e/child_process.h"

#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <csignal>

namespace vantaro::e2e {

void tieToTestProcess(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

std::unique_ptr<QProcess> startChildProcess(const QProcessEnvironment& env, const QString& program,
                                            const QStringList& args) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    tieToTestProcess(*process);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(program, args);
    process->waitForStarted(5000);
    return process;
}

void stopChildProcess(QProcess* process) {
    if (!process || process->state() == QProcess::NotRunning)
        return;
    const qint64 pid = process->processId();
    if (pid > 0)
        ::kill(pid_t(pid), SIGTERM);
    if (!process->waitForFinished(3000)) {
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
        process->waitForFinished(3000);
    }
}

const QString& ChildOutput::read() {
    process->setReadChannel(channel);
    process->waitForReadyRead(0);
    text += QString::fromUtf8(process->readAll());
    return text;
}

bool ChildOutput::waitFor(const QString& line, int ms) {
    for (QDeadlineTimer deadline(ms); !read().contains(line) && !deadline.hasExpired();)
        process->waitForReadyRead(100);
    return text.contains(line);
}

}  // namespace vantaro::e2e
