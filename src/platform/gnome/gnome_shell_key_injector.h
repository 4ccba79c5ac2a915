// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <QString>
#include <chrono>
#include <functional>

#include "platform/key_injector.h"

namespace vantaro {

// Presses keys through the program's GNOME Shell extension (its PressKeys), which presses them
// on a virtual keyboard of the Shell's: the focused window gets the key giving the
// combination's keysym in the Shell's keyboard map, with real modifier key presses around it.
// When the extension does not answer within `timeout` or refuses, `report` says so.
class GnomeShellKeyInjector final : public KeyInjector {
public:
    static constexpr std::chrono::milliseconds answerTime{3000};

    GnomeShellKeyInjector(QDBusConnection bus, std::function<void(const QString&)> report,
                          std::chrono::milliseconds timeout = answerTime);

    void press(std::uint16_t keyCode, std::uint64_t modifiers) override;
    // The extension itself presses a key without a symbol as it tells the program a stroke
    // with Alt or Super is under way: nothing is left to press here.
    bool spoilModifierTap() override { return true; }
    bool canSpoilModifierTap() override { return true; }

private:
    QDBusConnection bus_;
    std::function<void(const QString&)> report_;
    std::chrono::milliseconds timeout_;
};

}  // namespace vantaro
