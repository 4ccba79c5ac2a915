// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "platform/key_injector.h"

namespace vantaro {

class XcbConnection;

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

}  // namespace vantaro
