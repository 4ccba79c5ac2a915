// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <memory>

namespace vantaro::e2e {

// Makes `process`, once started, die with the test process, whatever happens to it.
void tieToTestProcess(QProcess& process);

// Starts `program` in `env`, tied to the test process, its output kept apart from its errors;
// waits up to 5 s for it to start.
std::unique_ptr<QProcess> startChildProcess(const QProcessEnvironment& env, const QString& program,
                                            const QStringList& args);

// Ends a process a test desktop started: SIGTERM, then SIGKILL if it has not gone in 3 s.
void stopChildProcess(QProcess* process);

// What a process has printed so far on `channel`.
struct ChildOutput {
    QProcess* process;
    QProcess::ProcessChannel channel;
    QString text;
    // Everything so far, with what the pipe holds now: no event loop runs to take it.
    const QString& read();
    // Whether `line` came within `ms`.
    bool waitFor(const QString& line, int ms);
};

}  // namespace vantaro::e2e
