// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QSocketNotifier>

namespace vantaro {

// SIGTERM, SIGINT and SIGHUP, the ways the session and the user ask a program to end, turned
// into a signal on the main thread, so the program can quit through its event loop and tear
// down as it does when quit from its menu. One per process.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received();

private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vantaro
