// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace vantaro {

// Synthesises one key press, as if the user typed it.
class KeyInjector {
public:
    virtual ~KeyInjector() = default;
    // `keyCode` is the portable virtual key code of a stored key combination; `modifiers` are
    // ModifierMask bits, pressed around the key. Bits outside the four masks are ignored.
    virtual void press(std::uint16_t keyCode, std::uint64_t modifiers) = 0;
    // Presses and releases a key that means nothing. Called while the user holds a modifier,
    // it makes the modifier's release no longer a lone tap, which applications and desktops
    // act on (a browser's menu bar, the desktop's overview). False when there is no such key
    // to press.
    virtual bool spoilModifierTap() = 0;
    // Whether spoilModifierTap would find a key to press now.
    virtual bool canSpoilModifierTap() = 0;
};

// Where the session lets no program press keys: a press reports that nothing was pressed.
class NullKeyInjector final : public KeyInjector {
public:
    explicit NullKeyInjector(std::function<void(const QString&)> report)
        : report_(std::move(report)) {}
    void press(std::uint16_t, std::uint64_t) override {
        report_(
            QStringLiteral("The keys were not pressed: this session lets no program press "
                           "keys for you."));
    }
    bool spoilModifierTap() override { return false; }
    bool canSpoilModifierTap() override { return false; }

private:
    std::function<void(const QString&)> report_;
};

}  // namespace vantaro
