// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "e2e/mutter_remote_input.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <cmath>

#include "e2e/letter_p.h"

namespace vantaro::e2e {

namespace {

// Turns pointer and key actions into blocking D-Bus calls on one Mutter RemoteDesktop session,
// which the constructor creates and starts and the destructor stops. Motion is sent as
// differences, so position_ has to mirror where the pointer is; the constructor gives it a known
// start and moveTo keeps it up to date. The longer gestures are built from moveTo and key.
constexpr char kService[] = "org.gnome.Mutter.RemoteDesktop";

}  // namespace

// Qt keeps connections by name, so a unique name lets the destructor close this one without
// touching another instance's.
MutterRemoteInput::MutterRemoteInput(const QString& busAddress, int width, int height)
    : connectionName_(QStringLiteral("mutter-remote-input-") +
                      QUuid::createUuid().toString(QUuid::WithoutBraces)),
      bus_(QDBusConnection::connectToBus(busAddress, connectionName_)) {
    QDBusMessage create = QDBusMessage::createMethodCall(
        QLatin1String(kService), QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
        QLatin1String(kService), QStringLiteral("CreateSession"));
    const QDBusMessage created = bus_.call(create, QDBus::Block, 10000);
    if (created.type() != QDBusMessage::ReplyMessage)
        return;
    session_ = created.arguments().value(0).value<QDBusObjectPath>().path();
    if (!call(QStringLiteral("Start"))) {
        // isUp() tests for an empty path, so a session that did not start counts as down and gets
        // no Stop.
        session_.clear();
        return;
    }
    // Four screen sizes reach the corner from anywhere: at 1280 by 720 the motion is (5120, 2880)
    // and position_ becomes (1279, 719).
    call(QStringLiteral("NotifyPointerMotionRelative"), {double(4 * width), double(4 * height)});
    position_ = QPointF(width - 1, height - 1);
}

MutterRemoteInput::~MutterRemoteInput() {
    if (isUp())
        call(QStringLiteral("Stop"));
    QDBusConnection::disconnectFromBus(connectionName_);
}

bool MutterRemoteInput::call(const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QLatin1String(kService), session_, QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"),
        method);
    message.setArguments(arguments);
    return bus_.call(message, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
}

void MutterRemoteInput::moveTo(QPointF target) {
    // Whole pixels, as the Shell keeps them, so that no rounding piles up.
    const QPointF whole(std::round(target.x()), std::round(target.y()));
    call(QStringLiteral("NotifyPointerMotionRelative"),
         {whole.x() - position_.x(), whole.y() - position_.y()});
    position_ = whole;
}

void MutterRemoteInput::trace(const std::vector<QPointF>& path, double step, int stepMs) {
    // Starts at the second point: the pointer must already be at the first one. A path of fewer
    // than two points moves nothing.
    for (std::size_t i = 1; i < path.size(); ++i) {
        const QPointF from = path[i - 1], to = path[i];
        // Rounding up keeps steps within the limit: 159 pixels at step 6 give 26.5, so 27 steps.
        // The minimum of 1 avoids dividing by zero when a point repeats.
        const int steps =
            std::max(1, int(std::ceil(std::hypot(to.x() - from.x(), to.y() - from.y()) / step)));
        for (int s = 1; s <= steps; ++s) {
            moveTo(from + (to - from) * (double(s) / steps));
            QThread::msleep(stepMs);
        }
    }
}

void MutterRemoteInput::key(unsigned keysym, bool down) {
    call(QStringLiteral("NotifyKeyboardKeysym"), {keysym, down});
}

void MutterRemoteInput::button(int code, bool down) {
    call(QStringLiteral("NotifyPointerButton"), {code, down});
}

void MutterRemoteInput::tap(unsigned keysym) {
    key(keysym, true);
    key(keysym, false);
}

void MutterRemoteInput::drawLetterP(unsigned keysym) {
    // The approach happens before the key goes down, so it is not part of the stroke.
    moveTo(kLetterP.front());
    QThread::msleep(50);
    key(keysym, true);
    QThread::msleep(50);
    trace(kLetterP, 6, 8);
    key(keysym, false);
}

}  // namespace vantaro::e2e
