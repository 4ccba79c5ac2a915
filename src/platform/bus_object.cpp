// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/bus_object.h"

#include <QDBusMessage>

namespace vantaro {

QDBusMessage BusObject::method(const QString& name) const {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QLatin1String(service), QLatin1String(path), QLatin1String(interface), name);
    message.setAutoStartService(false);
    return message;
}

}  // namespace vantaro
