// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/compositor_call_receiver.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QMetaObject>
#include <cmath>
#include <optional>

#include "platform/session_bus_service.h"

namespace vantaro {
namespace {

// The x, y, t triples of a finished stroke; nothing when they are not whole, too many or not
// finite.
std::optional<std::vector<StrokeCapture::Sample>> samplesFrom(const QVariant& argument) {
    // The array arrives still marshalled in a QDBusArgument, hence the cast; handle() has compared
    // the signature before it calls this.
    const QList<double> numbers = qdbus_cast<QList<double>>(argument);
    // Checked before any samples are reserved. Six numbers make two samples and seven are refused,
    // while an empty list passes and gives a stroke without samples.
    if (numbers.size() % 3 != 0 || std::size_t(numbers.size() / 3) > StrokeCapture::kMaximumSamples)
        return std::nullopt;
    std::vector<StrokeCapture::Sample> samples;
    samples.reserve(std::size_t(numbers.size() / 3));
    for (qsizetype i = 0; i < numbers.size(); i += 3) {
        const double x = numbers[i], y = numbers[i + 1], t = numbers[i + 2];
        // One NaN or infinity discards the whole stroke, not just its own sample.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(t))
            return std::nullopt;
        samples.push_back({{x, y}, t});
    }
    return samples;
}

}  // namespace

// Takes the plugin's calls off the bus's thread to the receiver's.
class CompositorCallReceiver::Handler final : public QDBusVirtualObject {
public:
    explicit Handler(CompositorCallReceiver& receiver) : receiver_(receiver) {}

    // This text only describes the interface; handle() decides what is accepted. A method or
    // signature changed here has to be changed there too.
    QString introspect(const QString&) const override {
        return QStringLiteral(
                   "<interface name=\"%1\">"
                   "<method name=\"TrailEffectReady\"/>"
                   "<method name=\"StrokeUnderWay\"><arg name=\"modifier\" type=\"u\" "
                   "direction=\"in\"/></method>"
                   "<method name=\"StrokeFinished\"><arg name=\"modifier\" type=\"u\" "
                   "direction=\"in\"/><arg name=\"xyt\" type=\"ad\" direction=\"in\"/></method>"
                   "<method name=\"ToggleKeyPressed\"/>"
                   "<method name=\"PointerMoved\"><arg name=\"x\" type=\"d\" "
                   "direction=\"in\"/><arg name=\"y\" type=\"d\" direction=\"in\"/></method>"
                   "</interface>")
            .arg(QLatin1String(programInterface));
    }

    // Returning true tells QtDBus that the call is taken care of, so it sends no error of its own;
    // handle() answers later. The message is captured by value because the reference ends with
    // this function. With the receiver as context object, a call still queued when the receiver is
    // destroyed is dropped.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        QMetaObject::invokeMethod(&receiver_,
                                  [&receiver = receiver_, message] { receiver.handle(message); });
        return true;
    }

private:
    CompositorCallReceiver& receiver_;
};

// The watcher is built from `compositorName_` and `bus_`, so those two must stay declared before
// it in the class.
CompositorCallReceiver::CompositorCallReceiver(SessionBusService& service, QDBusConnection bus,
                                               QString compositorName, QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      compositorName_(std::move(compositorName)),
      ownerWatcher_(compositorName_, bus_, QDBusServiceWatcher::WatchForOwnerChange),
      handler_(std::make_unique<Handler>(*this)),
      service_(service) {
    // When the name is given up, `newOwner` is empty. `owner_` then holds an empty string, which
    // means "known to have no owner" and is not asked about again.
    connect(&ownerWatcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) { owner_ = newOwner; });
    service_.serve(QLatin1String(programInterface), *handler_);
}

// The interface is withdrawn in the body, while `handler_` still exists; members are destroyed
// only afterwards.
CompositorCallReceiver::~CompositorCallReceiver() {
    service_.stopServing(QLatin1String(programInterface));
}

// The first call blocks on a question to the bus. Its answer is kept until the watcher replaces
// it, but a failure, which includes a name without an owner, is not kept, so the next call asks
// again.
QString CompositorCallReceiver::compositorOwner() {
    if (!owner_) {
        const QDBusReply<QString> owner = bus_.interface()->serviceOwner(compositorName_);
        if (!owner.isValid())
            return {};
        owner_ = owner.value();
    }
    return *owner_;
}

void CompositorCallReceiver::handle(const QDBusMessage& message) {
    const QString owner = compositorOwner();
    // For a received call, service() is the sender's unique name, such as ":1.42". The separate
    // test for an empty owner keeps a message without a sender from matching "no owner".
    if (owner.isEmpty() || owner != message.service()) {
        if (message.isReplyRequired()) {
            bus_.send(message.createErrorReply(
                QDBusError::AccessDenied,
                QStringLiteral("Only %1 calls this").arg(compositorName_)));
        }
        return;
    }
    const QString member = message.member();
    const QString signature = message.signature();
    const QVariantList arguments = message.arguments();
    // Declared outside the chain because the StrokeFinished condition fills it. When the samples
    // are refused, that condition is false and the call ends in the InvalidArgs branch.
    std::optional<std::vector<StrokeCapture::Sample>> samples;
    QDBusMessage reply = message.createReply();
    if (member == QLatin1String("TrailEffectReady") && signature.isEmpty()) {
        emit ready();
    } else if (member == QLatin1String("StrokeUnderWay") && signature == QLatin1String("u")) {
        emit strokeUnderWay(arguments.value(0).toUInt());
    } else if (member == QLatin1String("StrokeFinished") && signature == QLatin1String("uad") &&
               (samples = samplesFrom(arguments.value(1)))) {
        emit strokeFinished(arguments.value(0).toUInt(), *samples);
    } else if (member == QLatin1String("ToggleKeyPressed") && signature.isEmpty()) {
        emit toggleKeyPressed();
    } else if (member == QLatin1String("PointerMoved") && signature == QLatin1String("dd") &&
               std::isfinite(arguments.value(0).toDouble()) &&
               std::isfinite(arguments.value(1).toDouble())) {
        emit pointerMoved(QPointF(arguments.value(0).toDouble(), arguments.value(1).toDouble()));
    } else {
        reply = message.createErrorReply(QDBusError::InvalidArgs,
                                         QStringLiteral("No such method, or bad arguments"));
    }
    // Sent after the signal was emitted, so directly connected slots have already run when the
    // caller gets its answer.
    if (message.isReplyRequired())
        bus_.send(reply);
}

}  // namespace vantaro
