// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/gnome/gnome_shell_extension_link.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QScreen>

#include "gestures/stroke_capture.h"
#include "gestures/stroke_limits.h"
#include "platform/gnome/mutter_display_config.h"
#include "platform/screen_list.h"

namespace vantaro {

// Qt takes the D-Bus signature from the order and types streamed here, (udddddu), so operator>>
// and the extension must read the fields in the same order.
QDBusArgument& operator<<(QDBusArgument& out, const ShellTrailDraw& draw) {
    out.beginStructure();
    out << draw.variant << draw.red << draw.green << draw.blue << draw.alpha << draw.glowSigma
        << draw.rectangles;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ShellTrailDraw& draw) {
    in.beginStructure();
    in >> draw.variant >> draw.red >> draw.green >> draw.blue >> draw.alpha >> draw.glowSigma >>
        draw.rectangles;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const ShellTrailPart& part) {
    out.beginStructure();
    out << part.clip << part.bounds << part.unit << part.additive << part.draws << part.coordinates
        << part.flashRect << part.flashSize << part.flashPixels;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ShellTrailPart& part) {
    in.beginStructure();
    in >> part.clip >> part.bounds >> part.unit >> part.additive >> part.draws >>
        part.coordinates >> part.flashRect >> part.flashSize >> part.flashPixels;
    in.endStructure();
    return in;
}

GnomeShellExtensionLink::GnomeShellExtensionLink(SessionBusService& service, QDBusConnection bus,
                                                 QObject* parent)
    : CompositorTrailEffect(parent), bus_(bus), calls_(service, bus, QLatin1String(shellService)) {
    // Qt D-Bus must know these types before show() marshals them, the lists included: a part holds
    // a list of draws and the message a list of parts.
    qDBusRegisterMetaType<ShellTrailDraw>();
    qDBusRegisterMetaType<QList<ShellTrailDraw>>();
    qDBusRegisterMetaType<ShellTrailPart>();
    qDBusRegisterMetaType<QList<ShellTrailPart>>();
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

// Asks the object for its introspection XML and looks for the interface name with its quotes, so
// that a longer name, such as one ending in ShellExtension10, does not match. The call blocks the
// thread for up to 5 seconds and does not start the Shell; an error or a timeout counts as no
// answer.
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
    // The casts settle the argument types on the bus; uint keeps the low 32 bits of the modifier
    // mask.
    message << uint(modifier) << StrokeLimits::activeLength << uint(StrokeCapture::kMaximumSamples);
    bus_.send(message);
}

TrailCanvas::Part GnomeShellExtensionLink::placement(const ScreenInfo& screen) {
    const double scale = screen.screen ? screen.screen->devicePixelRatio() : 1.0;
    Part part;
    part.origin = QPointF(screen.geometry.topLeft());
    // `unit` is stage units per device pixel. A screen of 1920x1080 points at scale 2 has unit 0.5
    // and a clip of 1920x1080 in the logical layout, but unit 1 and a clip of 3840x2160 in the
    // physical one. The origin is the same in both.
    part.unit = MutterDisplayConfig::current().logicalLayout && scale > 0 ? 1 / scale : 1.0;
    const QSizeF size = QSizeF(screen.geometry.size()) * (scale * part.unit);
    part.clip = QRect(screen.geometry.topLeft(), size.toSize());
    return part;
}

void GnomeShellExtensionLink::show(std::span<const Part> parts) {
    QList<ShellTrailPart> sent;
    for (const Part& part : parts) {
        // The one builder is refilled for each part, so its results are copied into `out` before
        // the next round.
        rectangles_.build(part);
        const bool flash = part.flash && !part.flash->isNull();
        // A part with neither trail nor flash is skipped. When that leaves none, the empty list is
        // still sent, so the extension is told of a frame with nothing in it.
        if (rectangles_.draws().empty() && !flash)
            continue;
        ShellTrailPart out;
        out.clip = part.clip;
        out.bounds = rectangles_.bounds();
        out.unit = part.unit;
        out.additive = part.additive;
        out.coordinates = rectangles_.coordinates();
        if (flash) {
            const QImage image = part.flash->convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // flashAt and the image size are in device pixels. With origin (1920, 0), unit 0.5,
            // flashAt (100, 40) and a 300x200 image the result is (1970, 20), 150x100.
            // toAlignedRect() rounds fractions outwards, so no edge is cut.
            out.flashRect = QRectF(part.origin + QPointF(part.flashAt) * part.unit,
                                   QSizeF(image.size()) * part.unit)
                                .toAlignedRect();
            out.flashSize = image.size();
            // Rows are copied one by one, width * 4 bytes each, so padding at the end of the
            // image's lines stays out: 300x200 gives 240000 bytes.
            for (int y = 0; y < image.height(); ++y) {
                out.flashPixels.append(reinterpret_cast<const char*>(image.constScanLine(y)),
                                       image.width() * 4);
            }
        }
        // The order must stay that of the coordinates, which these counts divide up: draws of 10
        // and 5 rectangles own the first 280 floats and the next 140.
        for (const CoglTrailRectangles::Draw& draw : rectangles_.draws()) {
            out.draws.push_back({uint(draw.variant), draw.color.r, draw.color.g, draw.color.b,
                                 draw.color.a, draw.glowSigma, uint(draw.rectangles)});
        }
        sent.push_back(std::move(out));
    }
    QDBusMessage message = extension.method(QStringLiteral("ShowTrail"));
    message << QVariant::fromValue(sent);
    // A frame must not start the Shell where it is not running.
    message.setAutoStartService(false);
    bus_.send(message);
}

}  // namespace vantaro
