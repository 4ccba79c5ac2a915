// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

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

// Tries the programs of a fixed list in order, each one found on PATH, with a fixed argument
// list and never through a shell: a program that fails to start or exits with a status other
// than 0 hands on to the next. logind's lock request also counts only once the session really
// is locked (the lock request exits 0 even when nothing on the desktop locks). When every
// candidate failed, `report` gets a sentence saying so.
class ProcessSystemCommands final : public QObject, public SystemCommands {
    Q_OBJECT

public:
    using Report = std::function<void(const QString&)>;
    static constexpr std::chrono::milliseconds lockConfirmationTime{1500};

    ProcessSystemCommands(SessionWatcher& session, Report report,
                          std::chrono::milliseconds lockConfirmation = lockConfirmationTime,
                          QObject* parent = nullptr);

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

    SessionWatcher& session_;
    Report report_;
    std::chrono::milliseconds lockConfirmation_;
};

}  // namespace vantaro
