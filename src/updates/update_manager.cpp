// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "updates/update_manager.h"

#include <QNetworkReply>
#include <QNetworkRequest>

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

void UpdateManager::checkForUpdates() {
    // There is a single `reply_` and a single `body_`, so a second check must not start while one
    // is running.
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
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // The manifest comes from the service itself: a redirect elsewhere is a failed check.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    body_.clear();
    // The deadline covers the whole exchange; arriving data does not restart it.
    deadline_.start();
    reply_ = network_.get(request);
    connect(reply_, &QNetworkReply::readyRead, this, &UpdateManager::readBody);
    connect(reply_, &QNetworkReply::finished, this, &UpdateManager::finish);
}

void UpdateManager::readBody() {
    // Reads at most one byte past the cap, enough to tell too large from exactly full. With a cap
    // of 10 and 8 bytes held, it would ask for 3.
    body_ += reply_->read(kMaximumBodyBytes + 1 - body_.size());
    // Larger than any manifest: not worth reading on.
    if (body_.size() > kMaximumBodyBytes)
        abandon();
}

void UpdateManager::abandon() {
    deadline_.stop();
    if (QNetworkReply* reply = reply_) {
        // Disconnected first because abort emits `finished`, which would otherwise run finish on a
        // dropped check.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        reply_.clear();
    }
    body_.clear();
    setStatus(Status{});
}

void UpdateManager::finish() {
    deadline_.stop();
    QNetworkReply* reply = reply_;
    reply_.clear();
    reply->deleteLater();
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Stays at the default status unless a branch below replaces it, so every failed condition
    // ends the same way.
    Status result;
    if (reply->error() == QNetworkReply::NoError && code.isValid()) {
        const int status = code.toInt();
        if (status == 204) {
            // 204 carries no content, so there is no manifest to decode and the running version
            // counts as current.
            result = Status{Status::current, {}};
        } else if (status >= 200 && status <= 299) {
            // Picks up bytes still waiting in the reply, under the same cap as readBody.
            body_ += reply->read(kMaximumBodyBytes + 1 - body_.size());
            if (body_.size() <= kMaximumBodyBytes) {
                if (const auto manifest = UpdateManifest::decode(body_.toStdString())) {
                    const auto download = WebAddress::parse(manifest->downloadURL);
                    const QUrl downloadURL = QUrl::fromEncoded(
                        QByteArray::fromStdString(manifest->downloadURL), QUrl::StrictMode);
                    // No user name or password: "https://trusted.example@elsewhere/" reads as
                    // one host and opens another.
                    if (download && download->scheme == "https" &&
                        download->authority.find('@') == std::string::npos &&
                        downloadURL.isValid()) {
                        // Only a strictly higher version is offered; an equal or lower one reports
                        // the running version as current.
                        const bool newer =
                            compareVersions(manifest->version,
                                            Configuration::appVersion().toStdString()) > 0;
                        result = newer
                                     ? Status::makeAvailable(
                                           {QString::fromStdString(manifest->version), downloadURL})
                                     : Status{Status::current, {}};
                    }
                }
            }
        }
    }
    body_.clear();
    // Published last, when the reply and body are already cleared, so a listener may start a new
    // check from `changed`.
    setStatus(std::move(result));
}

void UpdateManager::openUpdate() {
    if (status_.kind != Status::available)
        return;
    openURL_(status_.update.downloadURL);
}

}  // namespace vantaro
