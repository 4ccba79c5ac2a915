// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/gnome/gnome_shell_hot_key.h"

#include <QDBusMessage>

#include "platform/gnome/gnome_shell_extension_link.h"
#include "platform/gnome/gtk_accelerator.h"

namespace vantaro {

GnomeShellHotKey::GnomeShellHotKey(QDBusConnection bus, GnomeShellExtensionLink& extension,
                                   QObject* parent)
    : GlobalHotKey(parent), bus_(std::move(bus)) {
    connect(&extension, &GnomeShellExtensionLink::toggleKeyPressed, this, [this] {
        if (!grabbed_)
            return;
        emit pressed();
        emit released();
    });
    connect(&extension, &CompositorTrailEffect::ready, this, &GnomeShellHotKey::followReturn);
}

bool GnomeShellHotKey::bind(const QString& accelerator) {
    QDBusMessage message =
        GnomeShellExtensionLink::extension.method(QStringLiteral("SetToggleKey"));
    message << accelerator;
    const QDBusMessage reply =
        bus_.call(message, QDBus::Block, int(std::chrono::milliseconds(answerTime).count()));
    return reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("b") &&
           reply.arguments().value(0).toBool();
}

bool GnomeShellHotKey::grab(HotKey key) {
    if (grabbed_)
        return true;
    const std::optional<QString> accelerator = GtkAccelerator::fromHotKey(key);
    if (!accelerator) {
        setLastFailure(Failure::missingKey);
        return false;
    }
    const bool bound = bind(*accelerator);
    setLastFailure(bound ? Failure::none : Failure::taken);
    if (bound)
        grabbed_ = key;
    return bound;
}

void GnomeShellHotKey::ungrab() {
    if (!grabbed_)
        return;
    grabbed_.reset();
    bind(QString());
}

void GnomeShellHotKey::followReturn() {
    if (grabbed_) {
        const HotKey key = *grabbed_;
        grabbed_.reset();
        grab(key);
    }
    emit keyboardMapChanged();
}

}  // namespace vantaro
