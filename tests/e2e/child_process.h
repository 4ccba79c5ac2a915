// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

class QProcess;

namespace vantaro::e2e {

// Ends a process a test desktop started: SIGTERM, then SIGKILL if it has not gone in 3 s.
void stopChildProcess(QProcess* process);

}  // namespace vantaro::e2e
