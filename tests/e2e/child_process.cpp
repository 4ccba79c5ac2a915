// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "e2e/child_process.h"

#include <QProcess>
#include <csignal>

namespace vantaro::e2e {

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

}  // namespace vantaro::e2e
