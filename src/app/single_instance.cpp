#include "app/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTextStream>
#include <QThread>

namespace vantaro {
namespace {

constexpr char kActivate[] = "activate\n";
constexpr int kConnectTimeoutMs = 3000;

}  // namespace

namespace {

bool isPrivateFolderOfOurs(const QString& folder) {
    struct stat info {};
    return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

QString SingleInstance::privateFolder(const QString& runtime, const QString& cache) {
    if (isPrivateFolderOfOurs(runtime))
        return runtime;
    const QString fallback = cache + QStringLiteral("/runtime");
    QDir().mkpath(fallback);
    ::chmod(QFile::encodeName(fallback).constData(), 0700);
    QTextStream(stderr) << "vantaro: the runtime folder "
                        << (runtime.isEmpty() ? QStringLiteral("($XDG_RUNTIME_DIR)") : runtime)
                        << " is missing or not private to this user; using " << fallback
                        << " instead\n";
    return fallback;
}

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
