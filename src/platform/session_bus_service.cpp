// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/session_bus_service.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QMetaObject>
#include <QMutexLocker>

namespace vantaro {
namespace {

// Makes the running program reachable under one name on the session bus and lets a later launch
// pass requests to it. `claim` registers the object and then takes the name; `send` is the calling
// side and turns the bus's answer into an `InstanceReply`. An incoming call passes through
// `Object::handleMessage`, which goes by interface, arguments and session key before `requested`
// is emitted on the service's thread and the reply sent. Other interfaces can share the object
// through `serve`; their table is read on the bus's thread, so `servedLock_` guards it.
QString introspection() {
    // One method a request kind; each takes the caller's session key.
    QString methods;
    // This list is written by hand: a new request kind is missing from the introspection text
    // until it is added here.
    for (const auto kind : {InstanceRequest::Kind::activate, InstanceRequest::Kind::toggleTrail}) {
        methods += QStringLiteral(
                       "<method name=\"%1\"><arg name=\"session\" type=\"s\" "
                       "direction=\"in\"/></method>")
                       .arg(QString::fromUtf8(InstanceRequest::methodName(kind).data(),
                                              qsizetype(InstanceRequest::methodName(kind).size())));
    }
    return QStringLiteral("<interface name=\"%1\">%2</interface>")
        .arg(QLatin1String(SessionBusService::interfaceName), methods);
}

}  // namespace

// Reads every call to the object itself, so that what a caller can send is exactly what
// InstanceRequest accepts, and answers each one: the reply is the confirmation.
class SessionBusService::Object final : public QDBusVirtualObject {
public:
    Object(SessionBusService& service) : service_(service) {}

    QString introspect(const QString& path) const override {
        // Held through the loop, so a handler cannot be removed while its description is being
        // read.
        QMutexLocker lock(&service_.servedLock_);
        QString text = introspection();
        for (const auto& [interface, handler] : service_.served_)
            text += handler->introspect(path);
        return text;
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // False tells Qt that the message was not handled here; each later branch that answers by
        // itself returns true, or Qt would send an error of its own as well.
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        {
            // The lock stays held while the handler runs, so `stopServing` waits for a call in
            // progress. A handler must not call `serve` or `stopServing` from inside that call on
            // the same thread: the mutex is not recursive and would deadlock.
            QMutexLocker lock(&service_.servedLock_);
            if (const auto it = service_.served_.find(message.interface());
                it != service_.served_.end()) {
                return it->second->handleMessage(message, connection);
            }
        }
        // D-Bus lets a caller leave the interface out; such a call is taken as meant for the
        // program's own interface.
        if (!message.interface().isEmpty() && message.interface() != QLatin1String(interfaceName)) {
            connection.send(message.createErrorReply(QDBusError::UnknownInterface,
                                                     QStringLiteral("No such interface")));
            return true;
        }
        const QVariantList arguments = message.arguments();
        // The signature must be exactly one string. A call with "ss" or "i" gives no request, even
        // when its first argument would convert to text.
        const std::optional<InstanceRequest> request =
            message.signature() == QLatin1String("s")
                ? InstanceRequest::fromCall(message.member().toStdString(),
                                            arguments.value(0).toString().toStdString())
                : std::nullopt;
        if (!request) {
            connection.send(message.createErrorReply(
                QDBusError::InvalidArgs, QStringLiteral("No such method, or not a session key")));
            return true;
        }
        // The bus can be shared by several desktop sessions of one user, so the caller's key has
        // to equal the one this service was made with.
        if (request->session != service_.session_) {
            connection.send(message.createErrorReply(
                QLatin1String(otherSessionError),
                QStringLiteral("This Vantaro runs in another session of this user")));
            return true;
        }
        // Handled on the service's own thread, then confirmed.
        QMetaObject::invokeMethod(&service_,
                                  [&service = service_, kind = request->kind, message, connection] {
                                      // Emitted before the reply goes out, so directly connected
                                      // slots have finished when the caller sees its confirmation.
                                      // A slot slower than `replyTimeoutMs` makes `send` on the
                                      // other side report no answer.
                                      emit service.requested(kind);
                                      QDBusConnection(connection).send(message.createReply());
                                  });
        return true;
    }

private:
    SessionBusService& service_;
};

SessionBusService::SessionBusService(QDBusConnection bus, std::string session, QObject* parent)
    : InstanceChannel(parent),
      bus_(std::move(bus)),
      session_(std::move(session)),
      object_(std::make_unique<Object>(*this)) {}

// The name goes before the object, so callers are not led by name to an object that is already
// gone. Both happen in the body, while `object_` still exists.
SessionBusService::~SessionBusService() {
    if (!registered_)
        return;
    bus_.unregisterService(QLatin1String(serviceName));
    bus_.unregisterObject(QLatin1String(objectPath));
}

// Keeps a plain pointer and does not own the handler: call `stopServing` before the handler is
// destroyed. A second handler for the same interface replaces the first.
void SessionBusService::serve(const QString& interface, QDBusVirtualObject& handler) {
    QMutexLocker lock(&servedLock_);
    served_[interface] = &handler;
}

void SessionBusService::stopServing(const QString& interface) {
    QMutexLocker lock(&servedLock_);
    served_.erase(interface);
}

InstanceChannel::Claim SessionBusService::claim() {
    // Claiming again after success changes nothing on the bus.
    if (registered_)
        return Claim::ours;
    if (!bus_.isConnected()) {
        setProblem(QStringLiteral("no session bus (%1)").arg(bus_.lastError().message()));
        return Claim::unavailable;
    }
    // The object comes first because calls can arrive as soon as the name is owned.
    if (!bus_.registerVirtualObject(QLatin1String(objectPath), object_.get())) {
        setProblem(QStringLiteral("the object %1 cannot be registered on the session bus")
                       .arg(QLatin1String(objectPath)));
        return Claim::unavailable;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus_.interface()->registerService(QLatin1String(serviceName),
                                          QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        registered_ = true;
        return Claim::ours;
    }
    // Without the name the object is withdrawn again, which leaves a later `claim` free to
    // register it anew.
    bus_.unregisterObject(QLatin1String(objectPath));
    // A valid reply other than ServiceRegistered means the name has an owner; an invalid one means
    // the request itself failed.
    if (reply.isValid())
        return Claim::taken;
    setProblem(QStringLiteral("the session bus refused the name %1: %2")
                   .arg(QLatin1String(serviceName), reply.error().message()));
    return Claim::unavailable;
}

// Blocks the calling thread until the reply arrives or `replyTimeoutMs` has passed. Only a normal
// reply counts as confirmed; errors are sorted by name below.
InstanceReply SessionBusService::send(InstanceRequest::Kind kind) {
    if (!bus_.isConnected()) {
        setProblem(QStringLiteral("no session bus"));
        return InstanceReply::notRunning;
    }
    const std::string_view method = InstanceRequest::methodName(kind);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(serviceName), QLatin1String(objectPath), QLatin1String(interfaceName),
        QString::fromUtf8(method.data(), qsizetype(method.size())));
    call << QString::fromStdString(session_);
    const QDBusMessage reply = bus_.call(call, QDBus::Block, replyTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return InstanceReply::confirmed;
    const QString error = reply.errorName();
    if (error == QLatin1String(otherSessionError))
        return InstanceReply::otherSession;
    // With either error nobody owns the name, so no instance is running. Anything else, a timeout
    // included, ends as `noAnswer` with the reason kept.
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return InstanceReply::notRunning;
    setProblem(QStringLiteral("%1 on the session bus did not confirm: %2")
                   .arg(QLatin1String(serviceName), reply.errorMessage()));
    return InstanceReply::noAnswer;
}

}  // namespace vantaro
