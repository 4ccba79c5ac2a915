// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/kwin/kwin_trail_effect_link.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QMetaObject>
#include <QVariantMap>
#include <cmath>
#include <optional>

#include "platform/session_bus_service.h"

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

// The x, y, t triples of a finished stroke; nothing when they are not whole, too many or not
// finite.
std::optional<std::vector<StrokeCapture::Sample>> samplesFrom(const QVariant& argument) {
    const QList<double> numbers = qdbus_cast<QList<double>>(argument);
    if (numbers.size() % 3 != 0 || std::size_t(numbers.size() / 3) > StrokeCapture::kMaximumSamples)
        return std::nullopt;
    std::vector<StrokeCapture::Sample> samples;
    samples.reserve(std::size_t(numbers.size() / 3));
    for (qsizetype i = 0; i < numbers.size(); i += 3) {
        const double x = numbers[i], y = numbers[i + 1], t = numbers[i + 2];
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(t))
            return std::nullopt;
        samples.push_back({{x, y}, t});
    }
    return samples;
}

}  // namespace

// Takes the effect's calls off the bus's thread to the link's.
class KWinTrailEffectLink::Handler final : public QDBusVirtualObject {
public:
    explicit Handler(KWinTrailEffectLink& link) : link_(link) {}

    QString introspect(const QString&) const override {
        return QStringLiteral(
                   "<interface name=\"%1\">"
                   "<method name=\"TrailEffectReady\"/>"
                   "<method name=\"StrokeUnderWay\"><arg name=\"modifier\" type=\"u\" "
                   "direction=\"in\"/></method>"
                   "<method name=\"StrokeFinished\"><arg name=\"modifier\" type=\"u\" "
                   "direction=\"in\"/><arg name=\"xyt\" type=\"ad\" direction=\"in\"/></method>"
                   "</interface>")
            .arg(QLatin1String(programInterface));
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        QMetaObject::invokeMethod(&link_, [&link = link_, message] { link.handle(message); });
        return true;
    }

private:
    KWinTrailEffectLink& link_;
};

KWinTrailEffectLink::KWinTrailEffectLink(SessionBusService& service, QDBusConnection bus,
                                         QObject* parent)
    : CompositorTrailEffect(parent),
      bus_(std::move(bus)),
      handler_(std::make_unique<Handler>(*this)),
      service_(service) {
    service_.serve(QLatin1String(programInterface), *handler_);
}

KWinTrailEffectLink::~KWinTrailEffectLink() {
    service_.stopServing(QLatin1String(programInterface));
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

void KWinTrailEffectLink::handle(const QDBusMessage& message) {
    const QDBusReply<QString> owner = bus_.interface()->serviceOwner(QLatin1String(kwinService));
    if (!owner.isValid() || owner.value() != message.service()) {
        if (message.isReplyRequired()) {
            bus_.send(message.createErrorReply(
                QDBusError::AccessDenied, QStringLiteral("Only KWin's trail effect calls this")));
        }
        return;
    }
    const QString member = message.member();
    const QString signature = message.signature();
    const QVariantList arguments = message.arguments();
    std::optional<std::vector<StrokeCapture::Sample>> samples;
    QDBusMessage reply = message.createReply();
    if (member == QLatin1String("TrailEffectReady") && signature.isEmpty()) {
        emit ready();
    } else if (member == QLatin1String("StrokeUnderWay") && signature == QLatin1String("u")) {
        emit strokeUnderWay(arguments.value(0).toUInt());
    } else if (member == QLatin1String("StrokeFinished") && signature == QLatin1String("uad") &&
               (samples = samplesFrom(arguments.value(1)))) {
        emit strokeFinished(arguments.value(0).toUInt(), *samples);
    } else {
        reply = message.createErrorReply(QDBusError::InvalidArgs,
                                         QStringLiteral("No such method, or bad arguments"));
    }
    if (message.isReplyRequired())
        bus_.send(reply);
}

}  // namespace vantaro
