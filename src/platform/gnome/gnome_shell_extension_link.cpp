// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/gnome/gnome_shell_extension_link.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include "gestures/stroke_capture.h"
#include "gestures/stroke_limits.h"
#include "platform/desktop_frame.h"
#include "platform/gnome/mutter_display_config.h"
#include "platform/screen_list.h"

namespace vantaro {

GnomeShellExtensionLink::GnomeShellExtensionLink(SessionBusService& service, QDBusConnection bus,
                                                 QObject* parent)
    : CompositorTrailEffect(parent), bus_(bus), calls_(service, bus, QLatin1String(shellService)) {
    connect(&calls_, &CompositorCallReceiver::ready, this, &CompositorTrailEffect::ready);
    connect(&calls_, &CompositorCallReceiver::strokeUnderWay, this,
            &CompositorTrailEffect::strokeUnderWay);
    connect(&calls_, &CompositorCallReceiver::strokeFinished, this,
            &CompositorTrailEffect::strokeFinished);
    connect(&calls_, &CompositorCallReceiver::toggleKeyPressed, this,
            &GnomeShellExtensionLink::toggleKeyPressed);
    connect(&calls_, &CompositorCallReceiver::pointerMoved, this,
            &GnomeShellExtensionLink::pointerMoved);
}

bool GnomeShellExtensionLink::shellIsRunning(const QDBusConnection& bus) {
    if (!bus.isConnected())
        return false;
    const QDBusReply<bool> reply =
        bus.interface()->isServiceRegistered(QLatin1String(shellService));
    return reply.isValid() && reply.value();
}

bool GnomeShellExtensionLink::extensionAnswers(const QDBusConnection& bus) {
    if (!bus.isConnected())
        return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QLatin1String(shellService), QLatin1String(extensionPath),
        QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    ask.setAutoStartService(false);
    const QDBusReply<QString> reply = bus.call(ask, QDBus::Block, 5000);
    return reply.isValid() &&
           reply.value().contains(QLatin1String("\"") + QLatin1String(extensionInterface) +
                                  QLatin1String("\""));
}

void GnomeShellExtensionLink::setEnabled(bool enabled) {
    // No answer is awaited, as for the gesture modifier.
    QDBusMessage message = extension.method(QStringLiteral("FollowPointer"));
    message << enabled;
    bus_.send(message);
}

void GnomeShellExtensionLink::setStyle(const CompositorTrailSettings::Values&) {}

void GnomeShellExtensionLink::setGestureModifier(std::uint64_t modifier) {
    // The extension is told when a stroke is under way and how many samples one may hold, by
    // the rules the program samples by. No answer is awaited: an extension enabled later says
    // TrailEffectReady.
    QDBusMessage message = extension.method(QStringLiteral("SetGestureModifier"));
    message << uint(modifier) << StrokeLimits::activeLength << uint(StrokeCapture::kMaximumSamples);
    bus_.send(message);
}

void GnomeShellExtensionLink::showOverlayPart(QPoint corner, QRect part) {
    // The extension counts in the Shell's stage, in points in Mutter's logical layout.
    if (MutterDisplayConfig::current().logicalLayout && !part.isEmpty()) {
        for (const DesktopFrame::ScreenScale& screen : QtScreenList::scales()) {
            if (screen.logical.topLeft().toPoint() == corner)
                part = DesktopFrame::coveringPoints(part, screen.devicePixelRatio);
        }
    }
    QDBusMessage message = extension.method(QStringLiteral("ShowOverlayPart"));
    message << corner.x() << corner.y() << part.x() << part.y() << part.width() << part.height();
    bus_.send(message);
}

}  // namespace vantaro
