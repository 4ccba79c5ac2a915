// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/local_instance_socket.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>

namespace vantaro {
namespace {

// After a failed accept() (no descriptors left): how long before listening again.
constexpr int kAcceptRetryMs = 250;

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool isOurDirectory(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// A real folder (not a link to one) of ours that nobody else may enter.
bool isPrivateFolderOfOurs(const QString& folder) {
    struct stat info {};
    return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &info) == 0 &&
           isOurDirectory(info) && (info.st_mode & 077) == 0;
}

}  // namespace

LocalInstanceSocket::LocalInstanceSocket(QString folder, std::string session, QObject* parent)
    : InstanceChannel(parent), folder_(std::move(folder)), session_(std::move(session)) {}

LocalInstanceSocket::~LocalInstanceSocket() {
    notifier_.reset();
    if (listener_ >= 0) {
        ::close(listener_);
        // Still under the lock: nobody else can have put a socket of their own there yet.
        ::unlink(QFile::encodeName(socketPath()).constData());
    }
    if (lock_ >= 0)
        ::close(lock_);
}

QString LocalInstanceSocket::privateFolder(const QString& runtime, const QString& cache,
                                           QString* problem) {
    if (isPrivateFolderOfOurs(runtime))
        return runtime;
    const QString fallback = cache + QStringLiteral("/runtime");
    QDir().mkpath(fallback);
    const QByteArray path = QFile::encodeName(fallback);
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0 && isOurDirectory(info))
        ::chmod(path.constData(), 0700);
    if (!isPrivateFolderOfOurs(fallback)) {
        if (problem) {
            *problem = QStringLiteral(
                           "neither the runtime folder (%1) nor %2 is a folder private "
                           "to this user")
                           .arg(runtime.isEmpty() ? QStringLiteral("$XDG_RUNTIME_DIR") : runtime,
                                fallback);
        }
        return {};
    }
    QTextStream(stderr) << "vantaro: the runtime folder "
                        << (runtime.isEmpty() ? QStringLiteral("($XDG_RUNTIME_DIR)") : runtime)
                        << " is missing or not private to this user; using " << fallback
                        << " instead\n";
    return fallback;
}

QString LocalInstanceSocket::filePath(const char* suffix) const {
    // The session key can be long and hold any character: its digest names the files.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(session_), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return folder_ + QStringLiteral("/vantaro-") + QLatin1String(digest) + QLatin1String(suffix);
}

QString LocalInstanceSocket::socketPath() const {
    return filePath(".socket");
}

InstanceChannel::Claim LocalInstanceSocket::claim() {
    if (listener_ >= 0)
        return Claim::ours;
    if (!isPrivateFolderOfOurs(folder_)) {
        setProblem(QStringLiteral("the folder \"%1\" is not private to this user").arg(folder_));
        return Claim::unavailable;
    }
    const QByteArray socketFile = QFile::encodeName(socketPath());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::size_t(socketFile.size()) >= sizeof(address.sun_path)) {
        setProblem(QStringLiteral("the socket path %1 is %2 bytes long, and at most %3 fit")
                       .arg(socketPath())
                       .arg(socketFile.size())
                       .arg(sizeof(address.sun_path) - 1));
        return Claim::unavailable;
    }
    std::memcpy(address.sun_path, socketFile.constData(), std::size_t(socketFile.size()));

    lock_ = ::open(QFile::encodeName(filePath(".lock")).constData(),
                   O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0) {
        setProblem(QStringLiteral("the lock file %1 cannot be opened: %2")
                       .arg(filePath(".lock"), systemError()));
        return Claim::unavailable;
    }
    if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        setProblem(QStringLiteral("the lock file %1 cannot be locked: %2")
                       .arg(filePath(".lock"), systemError()));
        ::close(std::exchange(lock_, -1));
        return held ? Claim::taken : Claim::unavailable;
    }
    // Whoever made a socket there before us has ended: it is ours to replace.
    ::unlink(socketFile.constData());
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, SOMAXCONN) != 0) {
        setProblem(QStringLiteral("cannot listen on %1: %2").arg(socketPath(), systemError()));
        if (listener_ >= 0)
            ::close(std::exchange(listener_, -1));
        ::close(std::exchange(lock_, -1));
        return Claim::unavailable;
    }
    notifier_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &LocalInstanceSocket::acceptAll);
    return Claim::ours;
}

void LocalInstanceSocket::acceptAll() {
    for (;;) {
        const int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors or memory: the socket stays, and is listened to again in
                // a moment, when some may have been freed.
                notifier_->setEnabled(false);
                QTimer::singleShot(kAcceptRetryMs, this, [this] {
                    notifier_->setEnabled(true);
                    acceptAll();
                });
            }
            return;
        }
        const QList<QLocalSocket*> open = findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly);
        if (open.size() >= maximumConnections)
            delete open.front();
        auto* socket = new QLocalSocket(this);
        socket->setSocketDescriptor(descriptor);
        const auto finish = [socket] {
            socket->setParent(nullptr);
            socket->deleteLater();
        };
        QTimer::singleShot(idleTimeoutMs, socket, [socket, finish] {
            socket->abort();
            finish();
        });
        connect(socket, &QLocalSocket::disconnected, socket, finish);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(*socket); });
    }
}

void LocalInstanceSocket::answer(QLocalSocket& socket) {
    if (!socket.canReadLine()) {
        if (socket.bytesAvailable() > qint64(InstanceRequest::maximumLineLength))
            socket.disconnectFromServer();
        return;
    }
    const QByteArray line = socket.readLine(qint64(InstanceRequest::maximumLineLength) + 1);
    const std::optional<InstanceRequest> request = InstanceRequest::fromLine(line.toStdString());
    if (!request) {
        socket.disconnectFromServer();
        return;
    }
    const InstanceReply reply =
        request->session == session_ ? InstanceReply::confirmed : InstanceReply::otherSession;
    if (reply == InstanceReply::confirmed)
        emit requested(request->kind);
    const std::string_view text = instanceReplyLine(reply);
    socket.write(text.data(), qint64(text.size()));
    socket.disconnectFromServer();
}

InstanceReply LocalInstanceSocket::send(InstanceRequest::Kind kind) {
    if (!isPrivateFolderOfOurs(folder_))
        return InstanceReply::notRunning;
    // A lock nobody holds means nobody listens.
    const int lock =
        ::open(QFile::encodeName(filePath(".lock")).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (lock < 0)
        return InstanceReply::notRunning;
    const bool free = ::flock(lock, LOCK_SH | LOCK_NB) == 0;
    ::close(lock);
    if (free)
        return InstanceReply::notRunning;

    const QDeadlineTimer deadline(replyTimeoutMs);
    QLocalSocket socket;
    // The holder may have taken the lock a moment ago and not be listening yet.
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired()) {
            setProblem(QStringLiteral("nobody answers on %1").arg(socketPath()));
            return InstanceReply::noAnswer;
        }
        QThread::msleep(50);
    }
    const std::string line = InstanceRequest{kind, session_}.line();
    socket.write(line.data(), qint64(line.size()));
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() < 64 &&
           (socket.bytesAvailable() > 0 || socket.waitForReadyRead(int(deadline.remainingTime()))))
        answer += socket.read(64 - answer.size());
    const InstanceReply reply = instanceReplyFromLine(answer.toStdString());
    if (reply == InstanceReply::noAnswer)
        setProblem(QStringLiteral("the program on %1 did not confirm").arg(socketPath()));
    return reply;
}

}  // namespace vantaro
