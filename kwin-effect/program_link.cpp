// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "program_link.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace vantaro {

ProgramLink::ProgramLink(Handlers handlers, QObject* parent)
    : QObject(parent),
      handlers_(std::move(handlers)),
      programWatcher_(QString::fromLatin1(kProgramName), QDBusConnection::sessionBus(),
                      QDBusServiceWatcher::WatchForUnregistration) {
    // The result is kept so that the destructor unregisters the path only if this object got it;
    // otherwise it could remove another object's registration.
    registered_ = QDBusConnection::sessionBus().registerObject(
        QString::fromLatin1(kObjectPath), this,
        QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableProperties);
    connect(&programWatcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        handlers_.setEnabled(false);
        handlers_.setGestureModifier(0);
    });
    // A program already running learns that its settings must be sent again.
    send(QStringLiteral("TrailEffectReady"), {});
}

ProgramLink::~ProgramLink() {
    if (registered_)
        QDBusConnection::sessionBus().unregisterObject(QString::fromLatin1(kObjectPath));
}

void ProgramLink::SetEnabled(bool enabled) {
    // The setters capture their arguments by value, because the handler runs only after the bus
    // has answered, when this slot has long returned.
    answerIfFromProgram([this, enabled] {
        handlers_.setEnabled(enabled);
        return QVariantList();
    });
}

void ProgramLink::SetStyle(const QVariantMap& values) {
    answerIfFromProgram([this, values] {
        handlers_.setStyle(values);
        return QVariantList();
    });
}

void ProgramLink::SetGestureModifier(uint modifier) {
    answerIfFromProgram([this, modifier] {
        handlers_.setGestureModifier(modifier);
        return QVariantList();
    });
}

QVariantMap ProgramLink::ActiveWindow() {
    // The window is looked up when the answer is made, not when the call arrives, so the reply
    // describes the state at that later moment.
    answerIfFromProgram([this] { return QVariantList{handlers_.activeWindow()}; });
    return {};  // the answer goes later
}

bool ProgramLink::CloseActiveApp(qlonglong pid) {
    answerIfFromProgram([this, pid] { return QVariantList{handlers_.closeActiveApp(pid)}; });
    return false;  // the answer goes later
}

// Asks the bus for the owner of the program's name without waiting, and decides in the callback.
// Every slot must go through here, since this is the only check on who is calling.
void ProgramLink::answerIfFromProgram(std::function<QVariantList()> answer) {
    // Keeps Qt from replying with the slot's own return value, so each path through the callback
    // has to send exactly one reply itself.
    setDelayedReply(true);
    // The call and its connection are available from QDBusContext only while the slot runs, so the
    // callback takes copies.
    const QDBusMessage call = message();
    QDBusConnection bus = connection();
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    ask << QString::fromLatin1(kProgramName);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [call, bus, answer = std::move(answer)](QDBusPendingCallWatcher* w) mutable {
                w->deleteLater();
                const QDBusPendingReply<QString> owner = *w;
                // Both sides are unique bus names such as :1.42, so the test holds for one
                // connection only. If nobody owns the name, the bus returns an error and the call
                // is refused as well.
                if (owner.isError() || owner.value() != call.service()) {
                    bus.send(call.createErrorReply(
                        QDBusError::AccessDenied,
                        QStringLiteral("only %1 may call this").arg(kProgramName)));
                    return;
                }
                // The handler runs here and nowhere earlier, so a refused call has no effect. An
                // empty list gives a reply without values.
                bus.send(call.createReply(answer()));
            });
}

void ProgramLink::strokeUnderWay(quint32 modifier) {
    send(QStringLiteral("StrokeUnderWay"), {modifier});
}

void ProgramLink::strokeFinished(quint32 modifier,
                                 const std::vector<StrokeCapture::Sample>& stroke) {
    // Flattened to three numbers a sample: two samples become x0, y0, t0, x1, y1, t1.
    QList<double> xyt;
    xyt.reserve(int(stroke.size()) * 3);
    for (const StrokeCapture::Sample& s : stroke)
        xyt << s.position.x << s.position.y << s.time;
    // Wrapped as one QList<double> so that it travels as a single array of doubles, the "ad" of
    // the interface, and not as separate arguments.
    send(QStringLiteral("StrokeFinished"), {modifier, QVariant::fromValue(xyt)});
}

void ProgramLink::send(const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kProgramName), QString::fromLatin1(kProgramPath),
        QString::fromLatin1(kProgramInterface), method);
    call.setArguments(arguments);
    // A program that is not running is not started for a stroke.
    call.setAutoStartService(false);
    // Returns without waiting for delivery or an answer, so a stroke sent while the program is not
    // running is simply lost.
    QDBusConnection::sessionBus().send(call);
}

}  // namespace vantaro
