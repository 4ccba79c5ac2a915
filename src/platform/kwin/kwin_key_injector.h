// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "platform/key_injector.h"

namespace vantaro {

class EvdevKeymap;
class KWinFakeInput;

// Presses keys through KWin's fake input, which hands them on to the focused window as
// keys of a keyboard of their own. The key is the one that gives the combination's keysym in
// the map of KWin's seat (the system's default map while the seat has no keyboard); the
// modifiers are real modifier key presses around it. KWin does not tell a client without a
// window which keys the user holds, so a modifier still held joins the combination.
class KWinKeyInjector final : public KeyInjector {
public:
    explicit KWinKeyInjector(KWinFakeInput& input);

    void press(std::uint16_t keyCode, std::uint64_t modifiers) override;
    // Presses a key without any symbol in the seat's map while the user holds the modifier:
    // KWin no longer takes its release for a lone tap (Super alone opens the launcher), and
    // nor do applications, Xwayland's among them.
    bool spoilModifierTap() override;
    bool canSpoilModifierTap() override;

private:
    const EvdevKeymap* keymap();

    KWinFakeInput& input_;
};

}  // namespace vantaro
