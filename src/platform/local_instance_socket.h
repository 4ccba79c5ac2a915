// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "platform/instance_channel.h"

class QLocalSocket;
class QSocketNotifier;

namespace vantaro {

// The channel where there is no session bus: a socket in the user's private runtime folder,
// one per desktop session (its name comes from the session key). An advisory lock on a file
// beside it says who holds it: the kernel lets go of the lock when the holder ends however it
// ends, so a file left behind never blocks a later start.
//
// Connections that send nothing are closed after a moment, and when too many are open the
// oldest gives way; an accept() that fails (no descriptors left) pauses listening for a while
// instead of closing the socket.
class LocalInstanceSocket final : public InstanceChannel {
    Q_OBJECT

public:
    static constexpr int idleTimeoutMs = 2000;
    static constexpr int maximumConnections = 16;

    // `folder` must be private to the user; see privateFolder. An empty one is unavailable.
    LocalInstanceSocket(QString folder, std::string session = currentSessionKey(),
                        QObject* parent = nullptr);
    ~LocalInstanceSocket() override;

    // `runtime` when it is a folder of ours that only we can enter; otherwise the folder
    // "runtime" under `cache`, made private (0700) and checked to be, with a notice on
    // standard error. Empty, with the reason in `problem`, when even that one is not ours
    // alone.
    static QString privateFolder(const QString& runtime, const QString& cache,
                                 QString* problem = nullptr);

    Claim claim() override;
    InstanceReply send(InstanceRequest::Kind kind) override;

    // Where the socket is (or would be).
    QString socketPath() const;

private:
    QString filePath(const char* suffix) const;
    void acceptAll();
    void answer(QLocalSocket& connection);

    QString folder_;
    std::string session_;
    int lock_ = -1;
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vantaro
