// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <QMutex>
#include <QString>
#include <map>
#include <memory>
#include <string>

#include "platform/instance_channel.h"

class QDBusVirtualObject;

namespace vantaro {

// The program's name on the session bus, and its one object there. The name is the
// application ID; whoever owns it is the running Vantaro. Later launches, `vantaro
// --toggle-trail` and the compositor plugins call its methods.
class SessionBusService final : public InstanceChannel {
    Q_OBJECT

public:
    static constexpr char serviceName[] = "invalid.vantaro.Vantaro";
    static constexpr char objectPath[] = "/invalid/vantaro/Vantaro";
    static constexpr char interfaceName[] = "invalid.vantaro.Vantaro";
    // The error a call from another desktop session of the same user gets.
    static constexpr char otherSessionError[] = "invalid.vantaro.Vantaro.Error.OtherSession";

    explicit SessionBusService(QDBusConnection bus = QDBusConnection::sessionBus(),
                               std::string session = currentSessionKey(),
                               QObject* parent = nullptr);
    ~SessionBusService() override;

    // Registers the object, then asks for the name without queueing: taken when someone
    // owns it already.
    Claim claim() override;
    InstanceReply send(InstanceRequest::Kind kind) override;

    // Calls to the object on `interface` go to `handler`, which answers them (on the bus's
    // thread), until `stopServing`.
    void serve(const QString& interface, QDBusVirtualObject& handler);
    void stopServing(const QString& interface);

private:
    class Object;

    QDBusConnection bus_;
    std::string session_;
    std::unique_ptr<Object> object_;
    bool registered_ = false;
    QMutex servedLock_;
    std::map<QString, QDBusVirtualObject*> served_;
};

}  // namespace vantaro
