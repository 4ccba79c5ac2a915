// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/compositor_frontmost_app_closer.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QVariantMap>

namespace vantaro {

CompositorFrontmostAppCloser::CompositorFrontmostAppCloser(QDBusConnection bus, BusObject plugin,
                                                           std::chrono::milliseconds timeout)
    : bus_(std::move(bus)), plugin_(plugin), timeout_(timeout) {}

// Blocks the calling thread until the plugin answers or the timeout passes. Failures come back as
// an error message, which frontmost() tells apart by its type.
QDBusMessage CompositorFrontmostAppCloser::call(const QString& method,
                                                const QVariantList& arguments) {
    QDBusMessage message = plugin_.method(method);
    message.setArguments(arguments);
    return bus_.call(message, QDBus::Block, int(timeout_.count()));
}

std::optional<FrontmostApp> CompositorFrontmostAppCloser::frontmost() {
    const QDBusMessage reply = call(QStringLiteral("ActiveWindow"), {});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("a{sv}"))
        return std::nullopt;
    const QVariantMap window = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    // An empty map is the plugin's way of saying that no window is active.
    if (window.isEmpty())
        return std::nullopt;
    FrontmostApp app;
    // A missing or non-numeric "pid" converts to 0, so it leaves `app.pid` unset just as a
    // negative one does.
    const qint64 pid = window.value(QStringLiteral("pid")).toLongLong();
    if (pid > 0)
        app.pid = pid;
    app.isDesktop = window.value(QStringLiteral("desktop")).toBool();
    return app;
}

void CompositorFrontmostAppCloser::close(const FrontmostApp& app) {
    if (app.isDesktop)
        return;
    // 0 stands for an unknown process. The qlonglong makes the argument a D-Bus "x", and the reply
    // is waited for but not looked at.
    call(QStringLiteral("CloseActiveApp"), {qlonglong(app.pid.value_or(0))});
}

}  // namespace vantaro
