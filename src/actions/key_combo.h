#pragma once

#include <cstdint>
#include <string>

namespace vantaro {

// A key combination carried by a "Press keys" binding.
struct KeyCombo {
    std::uint16_t keyCode = 0;    // virtual key code (13 = W, 20 = 3, 12 = Q; see VirtualKeyTable)
    std::uint64_t modifiers = 0;  // ModifierMask bits
    std::string display;          // shown to the user, e.g. "⌘W"; stored, never recomputed

    friend bool operator==(const KeyCombo&, const KeyCombo&) = default;
};

}  // namespace vantaro
