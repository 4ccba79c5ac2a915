// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <functional>

namespace vantaro::test {

// A tiny HTTP server on 127.0.0.1 for tests: it records the request line of every request and
// answers with whatever `respond` returns (an empty answer keeps the connection open and
// silent). With `stream`, the answer goes on without end: whenever less than a mebibyte waits
// to be sent, what `stream` returns is added, for as long as the client stays. It runs on the
// caller's event loop.
class LocalHttpServer {
public:
    static QByteArray answer(int status, const QByteArray& body = {},
                             const QByteArray& reason = "Whatever") {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\n";
        out += "Content-Type: application/json\r\nConnection: close\r\n";
        if (status != 204)
            out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        return out + "\r\n" + (status == 204 ? QByteArray() : body);
    }

    explicit LocalHttpServer(std::function<QByteArray()> respond,
                             std::function<QByteArray()> stream = {})
        : respond_(std::move(respond)), stream_(std::move(stream)) {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    received_[socket] += socket->readAll();
                    const QByteArray& data = received_[socket];
                    if (!data.contains("\r\n\r\n") || answered_.contains(socket))
                        return;
                    answered_.append(socket);
                    requestLines_.append(data.left(data.indexOf("\r\n")));
                    const QByteArray reply = respond_();
                    if (reply.isEmpty())
                        return;
                    socket->write(reply);
                    if (!stream_) {
                        socket->disconnectFromHost();
                        return;
                    }
                    const auto topUp = [this, socket] {
                        while (socket->state() == QAbstractSocket::ConnectedState &&
                               socket->bytesToWrite() < 1024 * 1024)
                            socket->write(stream_());
                    };
                    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
                    topUp();
                });
                connections_.append(socket);
            }
        });
    }

    bool isListening() const { return server_.isListening(); }
    QString baseURL() const {
        return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
    }
    const QList<QByteArray>& requestLines() const { return requestLines_; }
    // The connections the clients have not closed yet.
    int openConnections() const {
        int open = 0;
        for (const QTcpSocket* socket : connections_)
            open += socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        return open;
    }

private:
    std::function<QByteArray()> respond_;
    std::function<QByteArray()> stream_;
    QTcpServer server_;
    QList<QTcpSocket*> connections_;
    QHash<QTcpSocket*, QByteArray> received_;
    QList<QTcpSocket*> answered_;
    QList<QByteArray> requestLines_;
};

}  // namespace vantaro::test
