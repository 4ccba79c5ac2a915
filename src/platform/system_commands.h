// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <vector>

namespace vantaro {

class SessionWatcher;

// The fixed system commands behind the mute and lock-screen actions. Each returns at once; the
// outcome arrives later.
class SystemCommands {
public:
    virtual ~SystemCommands() = default;
    virtual void toggleMute() = 0;
    virtual void lockScreen() = 0;
};

// Tries the programs of a fixed list in order, with a fixed argument list and never through a
// shell: a program that fails to start, exits with a status other than 0 or has not finished
// within `timeout` hands on to the next. logind's lock request also counts only once the session
// really is locked (the lock request exits 0 even when nothing on the desktop locks). When a
// program does not answer in time, and when every candidate failed, `report` gets a sentence
// saying so.
// Each program is looked for once, in the absolute entries of PATH only (a "." or an empty entry
// would run whatever lies in the working directory), and runs in "/" in a process group of its
// own, which goes whole when the program is given up on: nothing it started is left behind.
class ProcessSystemCommands final : public QObject, public SystemCommands {
    Q_OBJECT

public:
    using Report = std::function<void(const QString&)>;
    static constexpr std::chrono::milliseconds lockConfirmationTime{1500};
    static constexpr std::chrono::milliseconds answerTime{5000};

    ProcessSystemCommands(SessionWatcher& session, Report report,
                          std::chrono::milliseconds lockConfirmation = lockConfirmationTime,
                          std::chrono::milliseconds timeout = answerTime,
                          QObject* parent = nullptr);
    ~ProcessSystemCommands() override;

    void toggleMute() override;
    void lockScreen() override;

private:
    struct Command {
        QString program;
        QStringList arguments;
        bool confirmsLock = false;  // succeeded only when the session is locked soon after
    };
    using Candidates = std::vector<Command>;

    void runFrom(Candidates candidates, std::size_t index, QString failure);
    void confirmLock(std::function<void(bool locked)> then);
    QString locate(const QString& program);

    SessionWatcher& session_;
    Report report_;
    std::chrono::milliseconds lockConfirmation_;
    std::chrono::milliseconds timeout_;
    QHash<QString, QString> located_;  // program name → absolute path, empty when not found
};

}  // namespace vantaro
