// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QString>
#include <string>

#include "app/instance_request.h"

namespace vantaro {

// A way for the Vantaro of a desktop session to be found by later launches in that session:
// whoever claims it first is the one instance, and everyone else sends it requests.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        ours,         // this process holds the channel now and answers its requests
        taken,        // another process holds it: send() reaches it
        unavailable,  // the channel cannot be used here; problem() says why
    };

    // How long a sender waits for the running program's answer.
    static constexpr int replyTimeoutMs = 5000;

    using QObject::QObject;

    virtual Claim claim() = 0;
    // Sends a request of this session to whoever holds the channel and waits for the answer
    // (at most replyTimeoutMs). Safe to call from another thread than the holder's.
    virtual InstanceReply send(InstanceRequest::Kind kind) = 0;

    // Why the channel was unavailable, or what went wrong on the last send.
    const QString& problem() const { return problem_; }

    // The key of the session this process runs in, from XDG_SESSION_ID, WAYLAND_DISPLAY and
    // DISPLAY.
    static std::string currentSessionKey();

signals:
    // A later launch of this session asked for something; it is confirmed once the signal has
    // been handled.
    void requested(InstanceRequest::Kind kind);

protected:
    void setProblem(const QString& problem) { problem_ = problem; }

private:
    QString problem_;
};

}  // namespace vantaro
