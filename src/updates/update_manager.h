// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

#include "updates/http_response_reader.h"

class QTcpSocket;

namespace vantaro {

// Asks the release service whether a newer version exists and offers its download page.
// Nothing is downloaded or installed here; every failure quietly returns to idle.
// The request is one GET on a connection of its own, read on this thread in bounded steps by
// HttpResponseReader, so that no answer, however fast or long, can outrun the deadline.
class UpdateManager : public QObject {
    Q_OBJECT

public:
    struct AvailableUpdate {
        QString version;
        QUrl downloadURL;  // always https
        friend bool operator==(const AvailableUpdate&, const AvailableUpdate&) = default;
    };

    struct Status {
        enum Kind { idle, checking, current, available };
        Kind kind = idle;
        AvailableUpdate update;  // set only when `available`

        static Status makeAvailable(AvailableUpdate update) {
            return Status{available, std::move(update)};
        }
        friend bool operator==(const Status&, const Status&) = default;
    };

    // The whole check, however slowly the answer trickles in.
    static constexpr int kTimeoutMs = 15'000;
    static constexpr qint64 kMaximumBodyBytes = 1024 * 1024;

    // `openURL` opens an address in the default browser; a check ends as failed after
    // `timeoutMs`.
    explicit UpdateManager(std::function<void(const QUrl&)> openURL, QObject* parent = nullptr,
                           int timeoutMs = kTimeoutMs);

    const Status& status() const { return status_; }

    // Starts a check unless one is running or no service is configured; `status` follows.
    void checkForUpdates();
    // Opens the download page of an available update; does nothing in any other status.
    void openUpdate();

signals:
    // Sent after every status change.
    void changed();

private:
    void setStatus(Status status);
    void readAnswer();
    void readEnd();
    // Closes the connection, if any, and ends the check with `result`.
    void end(Status result);
    void abandon() { end(Status{}); }

    std::function<void(const QUrl&)> openURL_;
    QTcpSocket* socket_ = nullptr;  // while checking
    std::optional<HttpResponseReader> response_;
    Status status_;
    QTimer deadline_;
};

}  // namespace vantaro
