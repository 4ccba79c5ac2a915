// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <functional>

#include "platform/accessibility_trust.h"

namespace vantaro {

// On GNOME Wayland the program's Shell extension presses keys for it: the program may while the
// extension answers in the running Shell. Nothing can be asked for at run time, so a request
// gets `report` a sentence saying how to enable the extension.
class GnomeShellInputTrust final : public AccessibilityTrust {
public:
    using Report = std::function<void(const QString&)>;

    GnomeShellInputTrust(QDBusConnection bus, Report report);

    bool isTrusted() override;
    void requestTrust() override;
    QString untrustedNote() const override;

private:
    QDBusConnection bus_;
    Report report_;
};

}  // namespace vantaro
