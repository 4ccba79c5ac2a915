// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <cstdint>
#include <optional>

namespace vantaro {

// Stored key combinations name keys by their virtual key code (the ANSI numbering: 13 = W,
// 20 = 3, 53 = Escape, 123 to 126 the arrows), a portable identity that keeps stored documents
// the same everywhere. This table ties each code to the X keysym of the key on a US layout.
namespace VirtualKeyTable {

inline constexpr std::uint16_t escape = 53;

// The keysym to press for a key code; none for codes without a key here.
std::optional<std::uint32_t> keysym(std::uint16_t keyCode);
// The key code of a pressed key's keysym. The symbols a key gives with Shift or Caps Lock on a
// US layout ("#", "W", Shift+Tab) lead to the key itself.
std::optional<std::uint16_t> keyCode(std::uint32_t keysym);

}  // namespace VirtualKeyTable

}  // namespace vantaro
