// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/kwin/kwin_trail_effect_link.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

namespace vantaro {
namespace {

// The effect's plugin id, read from kwin-effect/metadata.json by the build.
constexpr char effectId[] = VANTARO_KWIN_EFFECT_ID;

QVariant toVariant(const CompositorTrailSettings::Value& value) {
    if (const bool* b = std::get_if<bool>(&value))
        return *b;
    if (const double* d = std::get_if<double>(&value))
        return *d;
    return QString::fromStdString(std::get<std::string>(value));
}

}  // namespace

KWinTrailEffectLink::KWinTrailEffectLink(SessionBusService& service, QDBusConnection bus,
                                         QObject* parent)
    : CompositorTrailEffect(parent), bus_(bus), calls_(service, bus, QLatin1String(kwinService)) {
    connect(&calls_, &CompositorCallReceiver::ready, this, &CompositorTrailEffect::ready);
    connect(&calls_, &CompositorCallReceiver::strokeUnderWay, this,
            &CompositorTrailEffect::strokeUnderWay);
    connect(&calls_, &CompositorCallReceiver::strokeFinished, this,
            &CompositorTrailEffect::strokeFinished);
}

bool KWinTrailEffectLink::kwinIsRunning(const QDBusConnection& bus) {
    if (!bus.isConnected())
        return false;
    const QDBusReply<bool> reply = bus.interface()->isServiceRegistered(QLatin1String(kwinService));
    return reply.isValid() && reply.value();
}

CompositorTrailEffect::Availability KWinTrailEffectLink::makeAvailable() {
    const auto ask = [this](const QString& interface, const QString& method,
                            const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QLatin1String(kwinService), QStringLiteral("/Effects"), interface, method);
        message.setArguments(arguments);
        message.setAutoStartService(false);
        const QDBusMessage reply = bus_.call(message, QDBus::Block, answerMilliseconds);
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0) : QVariant();
    };
    const QString effects = QStringLiteral("org.kde.kwin.Effects");
    const QString id = QLatin1String(effectId);
    const QVariant loaded = ask(effects, QStringLiteral("isEffectLoaded"), {id});
    if (!loaded.isValid())
        return Availability::unanswered;
    if (loaded.toBool())
        return Availability::running;
    const QVariant known = ask(QStringLiteral("org.freedesktop.DBus.Properties"),
                               QStringLiteral("Get"), {effects, QStringLiteral("listOfEffects")});
    if (!known.isValid())
        return Availability::unanswered;
    if (!qvariant_cast<QDBusVariant>(known).variant().toStringList().contains(id))
        return Availability::missing;
    return ask(effects, QStringLiteral("loadEffect"), {id}).toBool() ? Availability::switchedOn
                                                                     : Availability::refused;
}

void KWinTrailEffectLink::setEnabled(bool enabled) {
    call("SetEnabled", enabled);
}

void KWinTrailEffectLink::setStyle(const CompositorTrailSettings::Values& style) {
    QVariantMap map;
    for (const auto& [name, value] : style)
        map.insert(QString::fromStdString(name), toVariant(value));
    call("SetStyle", map);
}

void KWinTrailEffectLink::setGestureModifier(std::uint64_t modifier) {
    call("SetGestureModifier", QVariant::fromValue(uint(modifier)));
}

void KWinTrailEffectLink::call(const char* method, const QVariant& argument) {
    // No answer is awaited: an effect that is not there yet says so with TrailEffectReady.
    QDBusMessage message =
        QDBusMessage::createMethodCall(QLatin1String(kwinService), QLatin1String(effectPath),
                                       QLatin1String(effectInterface), QLatin1String(method));
    message << argument;
    message.setAutoStartService(false);
    bus_.send(message);
}

}  // namespace vantaro
