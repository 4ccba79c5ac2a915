// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/gnome/mutter_display_config.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QScreen>
#include <QVariantMap>

namespace vantaro {

MutterDisplayConfig::State MutterDisplayConfig::read(const QDBusConnection& bus) {
    State state;
    const QDBusMessage reply = QDBusConnection(bus).call(
        QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.DisplayConfig"),
                                       QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
                                       QStringLiteral("org.gnome.Mutter.DisplayConfig"),
                                       QStringLiteral("GetCurrentState")),
        QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage ||
        reply.signature() !=
            QLatin1String("ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv}"))
        return state;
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
                state.modes[connector] = QSize(width, height);
        }
        monitors.endArray();
        QVariantMap properties;
        monitors >> properties;
        monitors.endStructure();
    }
    monitors.endArray();
    // Properties: "layout-mode" 1 logical, 2 physical.
    state.logicalLayout = qdbus_cast<QVariantMap>(reply.arguments().value(3))
                              .value(QStringLiteral("layout-mode"))
                              .toUInt() == 1;
    return state;
}

const MutterDisplayConfig::State& MutterDisplayConfig::current() {
    static QString readFor;
    static State state;
    QString screens;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        screens += QStringLiteral("%1 %2 %3 %4 %5 %6;")
                       .arg(s->name())
                       .arg(g.x())
                       .arg(g.y())
                       .arg(g.width())
                       .arg(g.height())
                       .arg(s->devicePixelRatio());
    }
    if (screens != readFor) {
        readFor = screens;
        state = read(QDBusConnection::sessionBus());
    }
    return state;
}

}  // namespace vantaro
