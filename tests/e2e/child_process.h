// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QProcessEnvironment>
#include <QStringList>
#include <memory>

class QProcess;

namespace vantaro::e2e {

// Makes `process`, once started, die with the test process, whatever happens to it.
void tieToTestProcess(QProcess& process);

// Starts `program` in `env`, tied to the test process, its output kept apart from its errors;
// waits up to 5 s for it to start.
std::unique_ptr<QProcess> startChildProcess(const QProcessEnvironment& env, const QString& program,
                                            const QStringList& args);

// Ends a process a test desktop started: SIGTERM, then SIGKILL if it has not gone in 3 s.
void stopChildProcess(QProcess* process);

}  // namespace vantaro::e2e
