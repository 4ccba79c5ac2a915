// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/gnome/gnome_shell_input_trust.h"

#include "platform/gnome/gnome_shell_extension_link.h"

namespace vantaro {

GnomeShellInputTrust::GnomeShellInputTrust(QDBusConnection bus, Report report)
    : bus_(std::move(bus)), report_(std::move(report)) {}

bool GnomeShellInputTrust::isTrusted() {
    return GnomeShellExtensionLink::extensionAnswers(bus_);
}

void GnomeShellInputTrust::requestTrust() {
    report_(QStringLiteral("The keys were not pressed: ") + untrustedNote());
}

QString GnomeShellInputTrust::untrustedNote() const {
    return QStringLiteral(
               "Pressing keys needs Vantaro’s GNOME Shell extension, which does not "
               "answer; run “gnome-extensions enable %1”.")
        .arg(QLatin1String(GnomeShellExtensionLink::extensionUuid));
}

}  // namespace vantaro
