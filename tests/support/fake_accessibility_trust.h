// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "platform/accessibility_trust.h"

namespace vantaro {

// In-memory stand-in for tests: answers `trusted` and `note`, and counts the requests.
class FakeAccessibilityTrust final : public AccessibilityTrust {
public:
    bool isTrusted() override { return trusted; }
    void requestTrust() override { ++requests; }
    QString untrustedNote() const override { return note; }
    bool trusted = true;
    QString note = QStringLiteral("No keys can be pressed here.");
    int requests = 0;
};

}  // namespace vantaro
