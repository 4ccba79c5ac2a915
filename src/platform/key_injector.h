// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace vantaro {

class XcbConnection;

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

// XTest. The modifiers travel as real modifier key presses around the key. Modifier keys
// the user is still holding are let go first, so that they do not join the combination, and
// pressed again afterwards if a keyboard still holds them: XInput tells the keyboards apart
// from the XTest devices that carry injected keys, so a modifier held only by another
// program's injected keys is let go for good. Where XInput cannot tell, all are pressed again.
class X11KeyInjector final : public KeyInjector {
public:
    // An empty display name means $DISPLAY.
    explicit X11KeyInjector(const QString& displayName = {});
    ~X11KeyInjector() override;

    void press(std::uint16_t keyCode, std::uint64_t modifiers) override;
    // The key is one without any symbol in the current keyboard map; without one, nothing
    // is pressed. (Mapping a key for the press and restoring it afterwards would race: a
    // program reading the keyboard map after the restore would see the restored symbol.)
    bool spoilModifierTap() override;
    bool canSpoilModifierTap() override;

private:
    std::unique_ptr<XcbConnection> x_;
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
