// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "updates/update_manager.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <string_view>
#include <utility>

#include "updates/configuration.h"
#include "updates/update_manifest.h"
#include "updates/version_comparison.h"

namespace vantaro {

// Runs one update check at a time and publishes its outcome as a status, with `changed` emitted
// when that differs. checkForUpdates starts the request and the deadline, and readBody collects
// the answer up to a size cap. The check ends in finish, which judges the answer, or in abandon,
// which drops it and restores the default status. An available update keeps its link in the status
// for openUpdate.
UpdateManager::UpdateManager(std::function<void(const QUrl&)> openURL, QObject* parent,
                             int timeoutMs)
    : QObject(parent), openURL_(std::move(openURL)) {
    deadline_.setSingleShot(true);
    deadline_.setInterval(timeoutMs);
    connect(&deadline_, &QTimer::timeout, this, &UpdateManager::abandon);
}

void UpdateManager::setStatus(Status status) {
    if (status == status_)
        return;
    status_ = std::move(status);
    emit changed();
}

namespace {

// What one read takes, and all the socket holds unread: the answer is read a step at a time,
// with the event loop (and the deadline) between the steps.
constexpr qint64 kReadStep = 64 * 1024;

QByteArray requestFor(const QUrl& url) {
    QByteArray target =
        url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    // Nothing compressed: the answer is small, and an unpacked bomb could not be.
    return "GET " + target + " HTTP/1.1\r\nHost: " + host +
           "\r\nAccept: application/json\r\nAccept-Encoding: identity\r\n"
           "User-Agent: Vantaro\r\nConnection: close\r\n\r\n";
}

// The status a whole answer gives.
UpdateManager::Status statusOf(const HttpResponseReader& response) {
    using Status = UpdateManager::Status;
    const std::optional<int> code = response.status();
    if (!code)
        return {};
    if (*code == 204)
        return Status{Status::current, {}};
    // A redirect among the rest: the manifest comes from the service itself.
    if (*code < 200 || *code > 299)
        return {};
    const auto manifest = UpdateManifest::decode(response.body());
    if (!manifest)
        return {};
    const auto download = WebAddress::parse(manifest->downloadURL);
    const QUrl downloadURL =
        QUrl::fromEncoded(QByteArray::fromStdString(manifest->downloadURL), QUrl::StrictMode);
    // No user name or password: "https://trusted.example@elsewhere/" reads as one host and
    // opens another.
    if (!download || download->scheme != "https" ||
        download->authority.find('@') != std::string::npos || !downloadURL.isValid())
        return {};
    const bool newer =
        compareVersions(manifest->version, Configuration::appVersion().toStdString()) > 0;
    return newer ? Status::makeAvailable({QString::fromStdString(manifest->version), downloadURL})
                 : Status{Status::current, {}};
}

}  // namespace

void UpdateManager::checkForUpdates() {
    if (status_.kind == Status::checking)
        return;
    const std::optional<WebAddress> base = Configuration::apiBaseURL();
    if (!base)
        return;
    const std::string endpoint =
        base->appendingPath("api/update")
            .withQueryItem("currentVersion", Configuration::appVersion().toStdString())
            .toString();
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(endpoint), QUrl::StrictMode);
    if (!url.isValid())
        return;

    setStatus(Status{Status::checking, {}});
    response_.emplace(std::size_t(kMaximumBodyBytes));
    const bool secure = url.scheme() == QLatin1String("https");
    auto* socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    socket_ = socket;
    socket->setReadBufferSize(kReadStep);
    const QByteArray request = requestFor(url);
    const auto send = [socket, request] { socket->write(request); };
    if (secure) {
        connect(static_cast<QSslSocket*>(socket), &QSslSocket::encrypted, this, send);
    } else {
        connect(socket, &QTcpSocket::connected, this, send);
    }
    connect(socket, &QTcpSocket::readyRead, this, &UpdateManager::readAnswer);
    connect(socket, &QTcpSocket::disconnected, this, &UpdateManager::readEnd);
    // A closed connection ends in `disconnected`, with the answer read; every other error
    // (refused, unreachable, a certificate that does not hold) fails the check.
    connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (e != QAbstractSocket::RemoteHostClosedError)
            abandon();
    });
    deadline_.start();
    if (secure) {
        static_cast<QSslSocket*>(socket)->connectToHostEncrypted(url.host(),
                                                                 quint16(url.port(443)));
    } else {
        socket->connectToHost(url.host(), quint16(url.port(80)));
    }
}

void UpdateManager::readAnswer() {
    while (socket_ && socket_->bytesAvailable() > 0 &&
           response_->state() == HttpResponseReader::State::reading) {
        const QByteArray bytes = socket_->read(kReadStep);
        response_->read(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }
    if (!socket_)
        return;
    switch (response_->state()) {
        case HttpResponseReader::State::reading:
            break;
        case HttpResponseReader::State::complete:
            end(statusOf(*response_));
            break;
        case HttpResponseReader::State::failed:
            abandon();
            break;
    }
}

void UpdateManager::readEnd() {
    readAnswer();
    if (!socket_)
        return;
    end(response_->finish() == HttpResponseReader::State::complete ? statusOf(*response_)
                                                                   : Status{});
}

void UpdateManager::end(Status result) {
    deadline_.stop();
    if (QTcpSocket* socket = std::exchange(socket_, nullptr)) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    response_.reset();
    setStatus(std::move(result));
}

void UpdateManager::openUpdate() {
    if (status_.kind != Status::available)
        return;
    openURL_(status_.update.downloadURL);
}

}  // namespace vantaro
