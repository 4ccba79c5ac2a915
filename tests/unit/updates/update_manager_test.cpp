// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "updates/update_manager.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "support/local_http_server.h"
#include "updates/configuration.h"

namespace vantaro {
namespace {

using test::LocalHttpServer;
using Status = UpdateManager::Status;

// Runs the event loop until `condition` holds or `timeoutMs` passes.
template <typename F>
bool waitUntil(F condition, int timeoutMs = 5000) {
    // The condition is tested before the clock, so one that already holds returns true without
    // running any events. Sockets and timers make progress only inside processEvents(), which is
    // why this does not simply sleep.
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QByteArray manifest(const QByteArray& version, const QByteArray& url = "https://example.com/get") {
    return R"({"version": ")" + version + R"(", "downloadURL": ")" + url + R"("})";
}

// Sets the two configuration variables for one test and restores them afterwards.
class UpdateManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {Configuration::kApiBaseURLVariable, Configuration::kAppVersionVariable}) {
            // qgetenv() returns an empty array both for an unset and for an empty variable, so
            // whether it was set is kept separately.
            saved_.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        }
        qputenv(Configuration::kAppVersionVariable, "1.3.5");
    }
    // A variable that was unset is removed again, not left empty. The difference matters: an empty
    // version is taken as it is, while an unset one gives the built-in version.
    void TearDown() override {
        for (const auto& s : saved_) {
            if (s.wasSet) {
                qputenv(s.name, s.value);
            } else {
                qunsetenv(s.name);
            }
        }
    }
    void useServer(const LocalHttpServer& server, const QString& path = {}) {
        // A failed ASSERT ends this helper only; the calling test carries on.
        ASSERT_TRUE(server.isListening());
        qputenv(Configuration::kApiBaseURLVariable, (server.baseURL() + path).toUtf8());
    }
    // Runs one check to its end.
    void check() {
        // The status turns to "checking" before this call returns, so the wait below cannot
        // mistake the previous result for the new one.
        updates.checkForUpdates();
        ASSERT_TRUE(waitUntil([&] { return updates.status().kind != Status::checking; }, 15000));
    }

    // Declared before the manager and so destroyed after it, as the manager's callback appends to
    // this list.
    QList<QUrl> opened;
    UpdateManager updates{[this](const QUrl& url) { opened.append(url); }};

private:
    struct Saved {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> saved_;
};

TEST_F(UpdateManagerTest, WithoutAServiceAddressNothingIsSentAndTheStatusStays) {
    LocalHttpServer server([] { return LocalHttpServer::answer(204); });
    useServer(server);
    // A first successful check makes the status "current". Without it, the test could not tell a
    // status that was left alone from one reset to idle.
    check();
    ASSERT_EQ(updates.status().kind, Status::current);

    // No address, a scheme that is not HTTP, and a scheme without a host. The status is read
    // straight after each call, so it must not even change to "checking".
    for (const char* base : {"", "ftp://127.0.0.1", "https://"}) {
        SCOPED_TRACE(base);
        qputenv(Configuration::kApiBaseURLVariable, base);
        updates.checkForUpdates();
        EXPECT_EQ(updates.status().kind, Status::current);
    }
    qunsetenv(Configuration::kApiBaseURLVariable);  // the built-in address is empty in tests
    updates.checkForUpdates();
    EXPECT_EQ(updates.status().kind, Status::current);
    // Gives a request sent by mistake the chance to reach the server before the count, where the 1
    // is the first check.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestLines().size(), 1);
}

TEST_F(UpdateManagerTest, ConfigurationReadsTheEnvironment) {
    // An address without a scheme gets https.
    qputenv(Configuration::kApiBaseURLVariable, "updates.example.com");
    ASSERT_TRUE(Configuration::apiBaseURL());
    EXPECT_EQ(Configuration::apiBaseURL()->toString(), "https://updates.example.com");
    qputenv(Configuration::kAppVersionVariable, "");
    EXPECT_EQ(Configuration::appVersion(), QString());
    qunsetenv(Configuration::kAppVersionVariable);
    EXPECT_EQ(Configuration::appVersion(), QStringLiteral(VANTARO_VERSION));
}

TEST_F(UpdateManagerTest, SendsOneGetWithThePercentEncodedVersion) {
    LocalHttpServer server([] { return LocalHttpServer::answer(204); });
    // The base has a path, a trailing slash and a query. The expected request keeps the path,
    // joins it with a single slash and drops the query.
    useServer(server, "/svc/?channel=beta");
    // Each special character would change the query if sent raw: "&" would start another
    // parameter, and many servers read "+" as a space. They become %20, %2B, %26 and %3D.
    qputenv(Configuration::kAppVersionVariable, "1.3.5 beta+1&x=y");
    check();
    ASSERT_EQ(server.requestLines().size(), 1);
    EXPECT_EQ(server.requestLines()[0],
              "GET /svc/api/update?currentVersion=1.3.5%20beta%2B1%26x%3Dy HTTP/1.1");
}

TEST_F(UpdateManagerTest, AnswersGiveTheStatus) {
    struct Case {
        const char* name;
        const char* running;
        QByteArray answer;
        Status expected;
    };
    const auto available = [](const char* version, const char* url) {
        return Status::makeAvailable(
            {QString::fromLatin1(version), QUrl(QString::fromLatin1(url))});
    };
    const Status current{Status::current, {}};
    const Status idle{};
    const Case cases[] = {
        {"204 without reading the body", "1.3.5", LocalHttpServer::answer(204), current},
        {"equal", "1.3.5", LocalHttpServer::answer(200, manifest("1.3.5")), current},
        {"older", "1.3.5", LocalHttpServer::answer(200, manifest("1.3.4")), current},
        {"newer by the last part", "1.3.5", LocalHttpServer::answer(200, manifest("1.3.10")),
         available("1.3.10", "https://example.com/get")},
        {"newer by a two-digit part", "1.9.2",
         LocalHttpServer::answer(200, manifest("1.10.0", "HTTPS://example.com/v?x=1")),
         available("1.10.0", "HTTPS://example.com/v?x=1")},
        {"http download address", "1.3.5",
         LocalHttpServer::answer(200, manifest("1.4.0", "http://example.com/get")), idle},
        {"unparseable download address", "1.3.5",
         LocalHttpServer::answer(200, manifest("1.4.0", "https://exa mple.com")), idle},
        {"server error", "1.3.5", LocalHttpServer::answer(500, manifest("1.4.0")), idle},
        {"not found", "1.3.5", LocalHttpServer::answer(404), idle},
        {"other success code", "1.3.5", LocalHttpServer::answer(203, manifest("1.4.0")),
         available("1.4.0", "https://example.com/get")},
        {"not JSON", "1.3.5", LocalHttpServer::answer(200, "<html>hello</html>"), idle},
        {"missing key", "1.3.5", LocalHttpServer::answer(200, R"({"version": "1.4.0"})"), idle},
        {"not HTTP", "1.3.5", QByteArray("SSH-2.0-OpenSSH\r\n\r\n"), idle},
        {"download address with a user name", "1.3.5",
         LocalHttpServer::answer(200, manifest("1.4.0", "https://example.com@evil.test/get")),
         idle},
        {"download address with a password", "1.3.5",
         LocalHttpServer::answer(200, manifest("1.4.0", "https://user:pw@example.com/get")), idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each row starts the request count at zero. The manager is shared by all
        // rows, so an idle row after an available one also shows that a bad answer clears the
        // earlier offer.
        LocalHttpServer server([&] { return c.answer; });
        useServer(server);
        qputenv(Configuration::kAppVersionVariable, c.running);
        check();
        EXPECT_EQ(updates.status(), c.expected);
        // (The network stack retries a garbled answer on a fresh connection on its own.)
        if (c.answer.startsWith("HTTP/")) {
            EXPECT_EQ(server.requestLines().size(), 1);
        }
    }
}

TEST_F(UpdateManagerTest, BodiesOverOneMebibyteAreInvalid) {
    const QByteArray exact = manifest("1.4.0");
    // Spaces after the JSON value are legal, so the padded body still parses and is exactly as
    // long as the limit allows. One more space is the only difference between the two cases.
    const QByteArray padded =
        exact + QByteArray(UpdateManager::kMaximumBodyBytes - exact.size(), ' ');
    struct Case {
        QByteArray body;
        Status::Kind expected;
    };
    for (const Case& c : {Case{padded, Status::available}, Case{padded + " ", Status::idle}}) {
        SCOPED_TRACE(c.body.size());
        LocalHttpServer server([&] { return LocalHttpServer::answer(200, c.body); });
        useServer(server);
        check();
        EXPECT_EQ(updates.status().kind, c.expected);
    }
}

TEST_F(UpdateManagerTest, AServerThatNeverAnswersEndsIdleAfterTheTimeout) {
    LocalHttpServer server([] { return QByteArray(); });
    useServer(server);
    updates.checkForUpdates();
    // Calls checkForUpdates() directly and waits up to 30 s, twice what check() allows, since here
    // the manager's own timeout has to end the wait.
    ASSERT_TRUE(waitUntil([&] { return updates.status().kind != Status::checking; }, 30000));
    EXPECT_EQ(updates.status().kind, Status::idle);
}

// A server that keeps the check alive with a byte now and then still meets one deadline for
// the whole check, after which a new check can start.
TEST_F(UpdateManagerTest, ATricklingAnswerEndsIdleAtTheDeadline) {
    QTcpServer trickler;
    ASSERT_TRUE(trickler.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> sockets;
    QObject::connect(&trickler, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = trickler.nextPendingConnection()) {
            // Promises a million bytes, which at one byte every 100 ms would take more than a day.
            // Data keeps arriving, so a timeout that restarts with each byte would not end this
            // check.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n");
            sockets.append(socket);
        }
    });
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] {
        for (QTcpSocket* socket : sockets)
            socket->write(" ");
    });
    drip.start(100);
    qputenv(Configuration::kApiBaseURLVariable,
            QStringLiteral("http://127.0.0.1:%1").arg(trickler.serverPort()).toUtf8());
    // The last argument is the deadline for the whole check in milliseconds.
    UpdateManager impatient([](const QUrl&) {}, nullptr, 1500);
    QElapsedTimer elapsed;
    elapsed.start();
    impatient.checkForUpdates();
    ASSERT_TRUE(waitUntil([&] { return impatient.status().kind != Status::checking; }, 10000));
    EXPECT_EQ(impatient.status().kind, Status::idle);
    // The bound is 100 ms below the deadline, so a timer that fires slightly early passes, while a
    // check that ended at once for another reason does not.
    EXPECT_GE(elapsed.elapsed(), 1400);
    impatient.checkForUpdates();
    EXPECT_EQ(impatient.status().kind, Status::checking);
}

// A server that sends header bytes without end, fast (one endless line, or long lines for
// ever), kept the network busy reading them past any deadline, growing all the while. The
// check ends, and the connection with it.
TEST_F(UpdateManagerTest, AnEndlessHeaderStreamIsCutOffAndItsConnectionClosed) {
    struct Case {
        const char* name;
        QByteArray more;
    };
    // The first stream has no line end at all. The second ends every line but never sends the
    // blank line that closes the header.
    const Case cases[] = {
        {"one endless header line", QByteArray(64 * 1024, 'a')},
        {"60 KB lines for ever", "X-Padding: " + QByteArray(60 * 1024, 'b') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server([] { return QByteArray("HTTP/1.1 200 OK\r\nX-Padding: "); },
                               [&] { return c.more; });
        useServer(server);
        UpdateManager impatient([](const QUrl&) {}, nullptr, 2000);
        impatient.checkForUpdates();
        ASSERT_TRUE(waitUntil([&] { return impatient.status().kind != Status::checking; }, 20000));
        EXPECT_EQ(impatient.status().kind, Status::idle);
        // Checked apart from the status, because a manager could report idle and still leave the
        // socket open.
        EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }, 5000))
            << "the connection is still being read";
    }
}

// The manifest comes from the configured service only: a redirect, to another host above all,
// is not followed.
TEST_F(UpdateManagerTest, RedirectsAreNotFollowed) {
    // Offers version 9.0.0, so following the redirect would show up as "available" as well as in
    // the request list.
    LocalHttpServer elsewhere([] { return LocalHttpServer::answer(200, manifest("9.0.0")); });
    ASSERT_TRUE(elsewhere.isListening());
    LocalHttpServer service([&] {
        return QByteArray("HTTP/1.1 302 Found\r\nLocation: ") + elsewhere.baseURL().toUtf8() +
               "/api/update\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    });
    useServer(service);
    check();
    EXPECT_EQ(updates.status().kind, Status::idle);
    EXPECT_TRUE(elsewhere.requestLines().isEmpty());
}

TEST_F(UpdateManagerTest, ASecondCallWhileCheckingSendsNothing) {
    LocalHttpServer server([] { return QByteArray(); });
    useServer(server);
    updates.checkForUpdates();
    // The first request must have reached the server before the second call, so that the call
    // falls in the middle of a running check.
    ASSERT_TRUE(waitUntil([&] { return server.requestLines().size() == 1; }));
    updates.checkForUpdates();
    EXPECT_EQ(updates.status().kind, Status::checking);
    QElapsedTimer settle;
    settle.start();
    // The result is ignored on purpose: this only runs the event loop for 300 ms, time enough for
    // a second request to show up.
    waitUntil([&] { return settle.elapsed() > 300; });
    EXPECT_EQ(server.requestLines().size(), 1);
}

TEST_F(UpdateManagerTest, OpenUpdateOpensOnlyAnAvailableDownload) {
    // openUpdate() is tried in three states: before any check, when up to date, and with a newer
    // version on offer.
    updates.openUpdate();
    EXPECT_TRUE(opened.isEmpty());

    LocalHttpServer server([] { return LocalHttpServer::answer(200, manifest("1.3.5")); });
    useServer(server);
    check();
    ASSERT_EQ(updates.status().kind, Status::current);
    updates.openUpdate();
    EXPECT_TRUE(opened.isEmpty());

    LocalHttpServer newer([] { return LocalHttpServer::answer(200, manifest("2.0")); });
    useServer(newer);
    check();
    ASSERT_EQ(updates.status().kind, Status::available);
    updates.openUpdate();
    // Exactly one address, so the two earlier calls added nothing.
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://example.com/get")});
}

}  // namespace
}  // namespace vantaro
