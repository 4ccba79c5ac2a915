// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/gnome/mutter_output_modes.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QVariantMap>

namespace vantaro {

std::map<QString, QSize> MutterOutputModes::read(const QDBusConnection& bus) {
    std::map<QString, QSize> modes;
    const QDBusMessage reply = QDBusConnection(bus).call(
        QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.DisplayConfig"),
                                       QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
                                       QStringLiteral("org.gnome.Mutter.DisplayConfig"),
                                       QStringLiteral("GetCurrentState")),
        QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage ||
        reply.signature() != QLatin1String("ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv}"))
        return modes;
    // Monitors: ((connector, vendor, product, serial), modes, properties); a mode:
    // (id, width, height, refresh, preferred scale, scales, properties with "is-current").
    const QDBusArgument monitors = reply.arguments().value(1).value<QDBusArgument>();
    monitors.beginArray();
    while (!monitors.atEnd()) {
        QString connector, vendor, product, serial;
        monitors.beginStructure();
        monitors.beginStructure();
        monitors >> connector >> vendor >> product >> serial;
        monitors.endStructure();
        monitors.beginArray();
        while (!monitors.atEnd()) {
            QString id;
            int width = 0, height = 0;
            double refresh = 0, preferredScale = 0;
            QList<double> scales;
            QVariantMap properties;
            monitors.beginStructure();
            monitors >> id >> width >> height >> refresh >> preferredScale >> scales >> properties;
            monitors.endStructure();
            if (properties.value(QStringLiteral("is-current")).toBool())
                modes[connector] = QSize(width, height);
        }
        monitors.endArray();
        QVariantMap properties;
        monitors >> properties;
        monitors.endStructure();
    }
    monitors.endArray();
    return modes;
}

}  // namespace vantaro
