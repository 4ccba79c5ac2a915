// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <cstdint>
#include <string>

namespace vantaro {

// A key combination: the keys a "Press keys" binding presses, or the trail's toggle key.
struct KeyCombo {
    std::uint16_t keyCode = 0;    // virtual key code (13 = W, 20 = 3, 12 = Q; see VirtualKeyTable)
    std::uint64_t modifiers = 0;  // ModifierMask bits
    // Stored with the combination for compatibility ("Ctrl+W" for new ones, "⌘W" in older
    // documents); what the user sees is always KeyNames::combination.
    std::string display;

    friend bool operator==(const KeyCombo&, const KeyCombo&) = default;
};

}  // namespace vantaro
