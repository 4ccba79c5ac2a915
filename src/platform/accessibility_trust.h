// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <functional>

namespace vantaro {

// Whether this program may synthesise input, and the way to ask the user for it.
class AccessibilityTrust {
public:
    virtual ~AccessibilityTrust() = default;
    virtual bool isTrusted() = 0;
    // Leads the user to where the permission is granted, where the system has such a place.
    virtual void requestTrust() = 0;
    // What the panel says under a letter that presses keys while this program may not: why,
    // and what to do where anything can be done.
    virtual QString untrustedNote() const = 0;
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
    QString untrustedNote() const override {
        return QStringLiteral(
            "Pressing keys does not work here: this session lets no program press keys.");
    }

private:
    std::function<void(const QString&)> report_;
};

}  // namespace vantaro
