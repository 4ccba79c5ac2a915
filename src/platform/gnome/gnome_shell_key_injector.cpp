// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/gnome/gnome_shell_key_injector.h"

#include <QDBusMessage>

#include "common/modifier_mask.h"
#include "common/virtual_key_table.h"
#include "platform/gnome/gnome_shell_extension_link.h"

namespace vantaro {

GnomeShellKeyInjector::GnomeShellKeyInjector(QDBusConnection bus,
                                             std::function<void(const QString&)> report,
                                             std::chrono::milliseconds timeout)
    : bus_(std::move(bus)), report_(std::move(report)), timeout_(timeout) {}

void GnomeShellKeyInjector::press(std::uint16_t keyCode, std::uint64_t modifiers) {
    const std::optional<std::uint32_t> keysym = VirtualKeyTable::keysym(keyCode);
    if (!keysym)
        return;
    QDBusMessage message = GnomeShellExtensionLink::extension.method(QStringLiteral("PressKeys"));
    message << uint(*keysym) << uint(modifiers & ModifierMask::relevant);
    const QDBusMessage reply = bus_.call(message, QDBus::Block, int(timeout_.count()));
    if (reply.type() != QDBusMessage::ReplyMessage) {
        report_(QStringLiteral("The keys were not pressed: the GNOME Shell extension did not "
                               "press them (%1)")
                    .arg(reply.errorMessage()));
    }
}

}  // namespace vantaro
