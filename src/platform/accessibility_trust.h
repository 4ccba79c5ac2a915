// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace vantaro {

class XcbConnection;

// Whether this program may synthesise input, and the way to ask the user for it.
class AccessibilityTrust {
public:
    virtual ~AccessibilityTrust() = default;
    virtual bool isTrusted() = 0;
    // Leads the user to where the permission is granted, where the system has such a place.
    virtual void requestTrust() = 0;
};

// X11 needs no grant: a program may synthesise input when the server offers XTest.
class X11AccessibilityTrust final : public AccessibilityTrust {
public:
    // An empty display name means $DISPLAY.
    explicit X11AccessibilityTrust(const QString& displayName = {});
    ~X11AccessibilityTrust() override;

    bool isTrusted() override;
    void requestTrust() override {}  // nothing to grant on X11

private:
    std::unique_ptr<XcbConnection> x_;
};

// Where the session lets no program synthesise input: never trusted, and asking for it
// reports that it cannot be granted here.
class NullAccessibilityTrust final : public AccessibilityTrust {
public:
    explicit NullAccessibilityTrust(std::function<void(const QString&)> report)
        : report_(std::move(report)) {}
    bool isTrusted() override { return false; }
    void requestTrust() override {
        report_(
            QStringLiteral("The keys were not pressed: this session lets no program press "
                           "keys for you."));
    }

private:
    std::function<void(const QString&)> report_;
};

}  // namespace vantaro
