// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/local_instance_socket.h"

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstring>
#include <vector>

#include "support/while_serving.h"

namespace vantaro {
namespace {

using testing::whileServing;

constexpr char kSession[] = "s/:0";

// A client that connects and then says nothing; -1 when the connection failed.
int connectIdle(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

InstanceReply toggleFrom(const QString& folder) {
    LocalInstanceSocket sender(folder, kSession);
    return whileServing([&] { return sender.send(InstanceRequest::Kind::toggleTrail); });
}

// The socket must live where nobody else can reach it: a runtime folder that is unset or not
// private to us is replaced by a private one under the cache folder, and when that one is not
// ours alone either (another user made it first in a shared cache), there is none.
TEST(LocalInstanceSocketTest, OnlyAFolderPrivateToTheUserIsUsed) {
    QTemporaryDir root;
    const QString cache = root.filePath("cache/vantaro");
    const QString ours = root.filePath("ours");
    const QString open = root.filePath("open");
    const QString theirs = root.filePath("theirs");
    const QString link = root.filePath("link");
    for (const QString& folder : {ours, open, theirs})
        ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(ours).constData(), 0700);
    ::chmod(QFile::encodeName(open).constData(), 0755);
    ::chmod(QFile::encodeName(theirs).constData(), 0700);
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    ASSERT_TRUE(QFile::link(ours, link));
    struct Case {
        QString runtime;
        QString expected;
    };
    const Case cases[] = {
        {ours, ours},
        {QString(), cache + "/runtime"},
        {open, cache + "/runtime"},
        {theirs, cache + "/runtime"},
        {link, cache + "/runtime"},
        {root.filePath("missing"), cache + "/runtime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtime.toStdString());
        const QString folder = LocalInstanceSocket::privateFolder(c.runtime, cache);
        EXPECT_EQ(folder, c.expected);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(info.st_uid, ::geteuid());
    }
    LocalInstanceSocket socket(LocalInstanceSocket::privateFolder(QString(), cache), kSession);
    EXPECT_EQ(socket.claim(), InstanceChannel::Claim::ours);

    // Another user's folder, open to all, where the fallback would go.
    const QString shared = root.filePath("shared/vantaro");
    ASSERT_TRUE(QDir().mkpath(shared + "/runtime"));
    ::chmod(QFile::encodeName(shared + "/runtime").constData(), 0777);
    ASSERT_EQ(::chown(QFile::encodeName(shared + "/runtime").constData(), 65534, 65534), 0);
    QString problem;
    EXPECT_TRUE(LocalInstanceSocket::privateFolder(QString(), shared, &problem).isEmpty());
    EXPECT_TRUE(problem.contains(shared + "/runtime")) << problem.toStdString();
}

// A socket path longer than an address holds cannot be listened on: that is said, not
// passed over.
TEST(LocalInstanceSocketTest, ASocketPathTooLongIsReported) {
    QTemporaryDir root;
    const QString deep = root.filePath(QString(100, 'd'));
    ASSERT_TRUE(QDir().mkpath(deep));
    ::chmod(QFile::encodeName(deep).constData(), 0700);
    LocalInstanceSocket socket(deep, kSession);
    EXPECT_EQ(socket.claim(), InstanceChannel::Claim::unavailable);
    EXPECT_TRUE(socket.problem().contains("bytes long")) << socket.problem().toStdString();
}

// What a program that died leaves behind (its empty lock file, its socket file) holds nothing:
// the next start is the instance at once, and a request in between is told none runs.
TEST(LocalInstanceSocketTest, LeftoversOfAProgramThatEndedBlockNothing) {
    QTemporaryDir folder;
    QString socketPath;
    {
        LocalInstanceSocket earlier(folder.path(), kSession);
        ASSERT_EQ(earlier.claim(), InstanceChannel::Claim::ours);
        socketPath = earlier.socketPath();
    }
    ASSERT_FALSE(QDir(folder.path()).isEmpty()) << "the lock file stays";
    ASSERT_TRUE(QFile(socketPath).open(QIODevice::WriteOnly));  // as if it had been killed

    LocalInstanceSocket probe(folder.path(), kSession);
    EXPECT_EQ(probe.send(InstanceRequest::Kind::activate), InstanceReply::notRunning);
    LocalInstanceSocket next(folder.path(), kSession);
    EXPECT_EQ(next.claim(), InstanceChannel::Claim::ours);
    EXPECT_EQ(toggleFrom(folder.path()), InstanceReply::confirmed);
}

// Connections that say nothing are closed after a while, and a crowd of them does not keep a
// request out: the oldest give way.
TEST(LocalInstanceSocketTest, IdleConnectionsNeitherStayNorCrowdOutRequests) {
    QTemporaryDir folder;
    LocalInstanceSocket socket(folder.path(), kSession);
    ASSERT_EQ(socket.claim(), InstanceChannel::Claim::ours);
    QSignalSpy requests(&socket, &InstanceChannel::requested);

    std::vector<int> idle;
    for (int i = 0; i < 3 * LocalInstanceSocket::maximumConnections; ++i) {
        idle.push_back(connectIdle(socket.socketPath()));
        ASSERT_GE(idle.back(), 0);
    }
    EXPECT_EQ(toggleFrom(folder.path()), InstanceReply::confirmed);
    EXPECT_EQ(requests.size(), 1);

    // The last idle one is closed by the program once its time is up: it reads the end.
    const int last = idle.back();
    const bool closed = whileServing([last] {
        char byte = 0;
        return ::recv(last, &byte, 1, 0) == 0;
    });
    EXPECT_TRUE(closed);
    for (const int fd : idle)
        ::close(fd);
}

// With every descriptor in use, accepting fails; the socket must stay and answer again once
// descriptors are free.
TEST(LocalInstanceSocketTest, AFailedAcceptDoesNotCloseTheSocket) {
    QTemporaryDir folder;
    LocalInstanceSocket socket(folder.path(), kSession);
    ASSERT_EQ(socket.claim(), InstanceChannel::Claim::ours);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    std::vector<int> clients;
    {
        // Clients until no descriptor is left for the program to accept them with.
        const int highest = ::dup(0);
        ::close(highest);
        rlimit tight = saved;
        tight.rlim_cur = rlim_t(highest + 4);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
        for (int fd; (fd = connectIdle(socket.socketPath())) >= 0;)
            clients.push_back(fd);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    }
    for (const int fd : clients)
        ::close(fd);
    EXPECT_TRUE(QFile::exists(socket.socketPath()));
    EXPECT_EQ(toggleFrom(folder.path()), InstanceReply::confirmed);
}

}  // namespace
}  // namespace vantaro
