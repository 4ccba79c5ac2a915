// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantaro {

// How keys and key combinations read on a Linux desktop: "Ctrl+Alt+T", "Shift+F5",
// "Ctrl+Page Up".
namespace KeyNames {

// "Ctrl", "Alt", "Shift" or "Super" for one ModifierMask bit; empty for anything else.
std::string_view modifierName(std::uint64_t modifier);
// The key of a virtual key code as it is labelled on a US keyboard: named keys by their name
// ("Return", "Backspace", "Page Up", "F5", "Left"), any other key by the character it types,
// upper-cased ("W", "3", "="); "?" for a code without a key.
std::string keyName(std::uint16_t keyCode);
// The modifiers in the order Ctrl, Alt, Shift, Super, then the key, joined by "+".
std::string combination(std::uint16_t keyCode, std::uint64_t modifiers);
// The characters a keysym types (UTF-8); empty for keys that type nothing.
std::string characters(std::uint32_t keysym);

}  // namespace KeyNames

}  // namespace vantaro
