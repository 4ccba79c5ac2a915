#include "app/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>

namespace vantaro {
namespace {

constexpr char kActivate[] = "activate\n";
constexpr int kConnectTimeoutMs = 3000;

}  // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), folder_(folder) {
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::readRequest);
}

bool SingleInstance::claim() {
    QDir().mkpath(folder_);
    lock_ = std::make_unique<QLockFile>(folder_ + QStringLiteral("/vantaro.lock"));
    const QString socketPath = folder_ + QStringLiteral("/vantaro.socket");
    if (lock_->tryLock(0)) {
        // A socket left by a process that died is ours to replace.
        QLocalServer::removeServer(socketPath);
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        server_.listen(socketPath);
        return true;
    }
    lock_.reset();
    // The first process may still be on its way to listening: try for a moment.
    const QDeadlineTimer deadline(kConnectTimeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(kActivate);
            socket.waitForBytesWritten(int(deadline.remainingTime()));
            socket.disconnectFromServer();
            return false;
        }
        QThread::msleep(50);
    }
    return false;
}

void SingleInstance::readRequest() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { handle(*socket); });
        handle(*socket);
    }
}

void SingleInstance::handle(QLocalSocket& socket) {
    // Only the one fixed request exists; anything else is dropped.
    if (socket.bytesAvailable() > qint64(sizeof(kActivate))) {
        socket.abort();
        return;
    }
    if (!socket.canReadLine())
        return;
    if (socket.readLine() == kActivate)
        emit activationRequested();
    socket.disconnectFromServer();
}

}  // namespace vantaro
