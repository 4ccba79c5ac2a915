// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/session_watcher.h"

#include <unistd.h>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace vantaro {
namespace {

// Asks logind over D-Bus which session to follow, then mirrors its Active and LockedHint
// properties in two flags. The constructor starts a chain of asynchronous calls: GetSessionByPID,
// or the user's Display property when that fails, leads to follow(), which subscribes to changes
// and then reads the current values. Both the full read and the change signals end in apply(),
// where the flags change and the signals are emitted. Until an answer arrives, or when a call
// fails, the flags keep the values they had, at first active and unlocked.
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kUser = QStringLiteral("org.freedesktop.login1.User");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Runs `then` with the arguments of a successful answer to an asynchronous call, or
// `otherwise` when the call fails, on the main thread.
template <typename Then, typename Otherwise>
void whenAnswered(QDBusConnection& bus, const QDBusMessage& call, QObject* context, Then then,
                  Otherwise otherwise) {
    // `context` is both the watcher's parent and the receiver of its signal, so once it is
    // destroyed neither callback runs and the lambdas may capture `this`.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, context, [watcher, then, otherwise] {
            watcher->deleteLater();
            const QDBusMessage reply = watcher->reply();
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                then(reply.arguments().first());
            } else {
                otherwise();
            }
        });
}

void ignore() {}

}  // namespace

LogindSessionWatcher::LogindSessionWatcher(QDBusConnection bus, QObject* parent)
    : SessionWatcher(parent), bus_(std::move(bus)) {
    // Without a bus the initial flags stay: isActive() remains true and neither signal is emitted.
    if (!bus_.isConnected())
        return;
    QDBusMessage byPid = QDBusMessage::createMethodCall(kService, kManagerPath, kManager,
                                                        QStringLiteral("GetSessionByPID"));
    byPid << quint32(::getpid());
    // Not started inside a session (a user service, say): follow the user's display session.
    QDBusMessage display = QDBusMessage::createMethodCall(
        kService, QStringLiteral("/org/freedesktop/login1/user/self"), kProperties,
        QStringLiteral("Get"));
    display << kUser << QStringLiteral("Display");
    whenAnswered(
        bus_, byPid, this,
        [this](const QVariant& path) { follow(path.value<QDBusObjectPath>().path()); },
        [this, display] {
            whenAnswered(
                bus_, display, this,
                [this](const QVariant& value) {
                    // Display is a (session id, object path) structure.
                    const auto structure =
                        value.value<QDBusVariant>().variant().value<QDBusArgument>();
                    QString id;
                    QDBusObjectPath path;
                    structure.beginStructure();
                    structure >> id >> path;
                    structure.endStructure();
                    // logind gives an empty id when the user has no display session.
                    if (!id.isEmpty())
                        follow(path.path());
                },
                ignore);
        });
}

void LogindSessionWatcher::follow(const QString& sessionPath) {
    if (sessionPath.isEmpty() || sessionPath == QLatin1String("/"))
        return;
    sessionPath_ = sessionPath;
    // Subscribed before the first read, so a change that falls between the two still arrives.
    bus_.connect(kService, sessionPath_, kProperties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    readProperties();
}

void LogindSessionWatcher::readProperties() {
    QDBusMessage getAll = QDBusMessage::createMethodCall(kService, sessionPath_, kProperties,
                                                         QStringLiteral("GetAll"));
    getAll << kSession;
    whenAnswered(
        bus_, getAll, this, [this](const QVariant& all) { apply(qdbus_cast<QVariantMap>(all)); },
        ignore);
}

void LogindSessionWatcher::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                               const QStringList& invalidated) {
    if (interface != kSession)
        return;
    apply(changed);
    // An invalidated property is named without its new value, so only a fresh read can tell it.
    if (invalidated.contains(QLatin1String("Active")) ||
        invalidated.contains(QLatin1String("LockedHint"))) {
        readProperties();
    }
}

// Accepts partial maps: a property that is missing or not convertible to bool leaves its flag
// alone. Signals follow the combined state, not the single flags: if Active is already false,
// LockedHint turning true sets locked_ but emits nothing, because isActive() was false before and
// still is.
void LogindSessionWatcher::apply(const QVariantMap& properties) {
    const bool wasActive = isActive();
    const auto active = properties.constFind(QStringLiteral("Active"));
    if (active != properties.constEnd() && active->canConvert<bool>())
        active_ = active->toBool();
    const auto locked = properties.constFind(QStringLiteral("LockedHint"));
    if (locked != properties.constEnd() && locked->canConvert<bool>())
        locked_ = locked->toBool();
    if (isActive() == wasActive)
        return;
    if (isActive()) {
        emit becameActive();
    } else {
        emit resignedActive();
    }
}

}  // namespace vantaro
