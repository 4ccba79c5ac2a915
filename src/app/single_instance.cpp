// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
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

// Uses a lock file to decide which process in a folder is the first, and carries one-line text
// requests to it over a local socket. claim() either starts the server or sends kActivate, while
// requestToggle() sends kToggle and never becomes the server. On the receiving side a connection
// passes from readRequest() to handle(), which turns a complete known line into a signal. Both
// sides build the lock and socket paths from the folder, so they meet only when given the same
// one.
constexpr char kActivate[] = "activate\n";
// handle() takes its size limit from this text, so it must stay the longest request: 13 characters
// plus the terminating zero allow 14 bytes.
constexpr char kToggle[] = "toggle-trail\n";
constexpr int kConnectTimeoutMs = 3000;

QString socketPathIn(const QString& folder) {
    return folder + QStringLiteral("/vantaro.socket");
}

// Connecting and writing share one deadline, so together they cannot use the full timeout twice.
// True means the bytes were written, not that the request was acted on, as no reply is read.
bool send(const QString& socketPath, const char* request, const QDeadlineTimer& deadline) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(request);
    const bool written = socket.waitForBytesWritten(int(deadline.remainingTime()));
    socket.disconnectFromServer();
    return written;
}

}  // namespace

namespace {

// lstat() does not follow a symbolic link, so a link to a folder fails S_ISDIR. Mode 0700 passes;
// 0750 fails because 0750 & 077 leaves 050.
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
    // Kept in a member because destroying the QLockFile releases the lock, and the claim has to
    // last as long as this object.
    lock_ = std::make_unique<QLockFile>(folder_ + QStringLiteral("/vantaro.lock"));
    const QString socketPath = socketPathIn(folder_);
    // The lock must be held before the socket is removed, or a live process could lose the socket
    // it listens on.
    if (lock_->tryLock(0)) {
        // A socket left by a process that died is ours to replace.
        QLocalServer::removeServer(socketPath);
        // Socket options take effect only when set before listen().
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        server_.listen(socketPath);
        return true;
    }
    lock_.reset();
    // The first process may still be on its way to listening: try for a moment.
    const QDeadlineTimer deadline(kConnectTimeoutMs);
    while (!deadline.hasExpired()) {
        if (send(socketPath, kActivate, deadline))
            return false;
        // A connection to a socket that does not exist yet fails at once, so the pause keeps this
        // loop from spinning until the deadline.
        QThread::msleep(50);
    }
    return false;
}

bool SingleInstance::requestToggle(const QString& folder) {
    // No waiting for a process on its way up: a lock nobody holds means none runs.
    QLockFile lock(folder + QStringLiteral("/vantaro.lock"));
    // Getting the lock proves that nobody holds it; the local QLockFile gives it back on return.
    if (lock.tryLock(0))
        return false;
    return send(socketPathIn(folder), kToggle, QDeadlineTimer(kConnectTimeoutMs));
}

void SingleInstance::readRequest() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { handle(*socket); });
        // The request may have arrived before readyRead was connected, and then no further signal
        // would announce it.
        handle(*socket);
    }
}

void SingleInstance::handle(QLocalSocket& socket) {
    // Only the two fixed requests exist; anything else is dropped.
    if (socket.bytesAvailable() > qint64(sizeof(kToggle))) {
        socket.abort();
        return;
    }
    // An incomplete line stays in the buffer, and the next readyRead calls this method again.
    if (!socket.canReadLine())
        return;
    const QByteArray request = socket.readLine();
    if (request == kActivate)
        emit activationRequested();
    else if (request == kToggle)
        emit toggleRequested();
    socket.disconnectFromServer();
}

}  // namespace vantaro
