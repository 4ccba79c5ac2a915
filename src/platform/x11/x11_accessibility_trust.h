// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <memory>

#include "platform/accessibility_trust.h"

namespace vantaro {

class XcbConnection;

// X11 needs no grant: a program may synthesise input when the server offers XTest.
class X11AccessibilityTrust final : public AccessibilityTrust {
public:
    // An empty display name means $DISPLAY.
    explicit X11AccessibilityTrust(const QString& displayName = {});
    ~X11AccessibilityTrust() override;

    bool isTrusted() override;
    void requestTrust() override {}  // nothing to grant on X11
    QString untrustedNote() const override;

private:
    std::unique_ptr<XcbConnection> x_;
};

}  // namespace vantaro
