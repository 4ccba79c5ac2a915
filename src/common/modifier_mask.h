// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <cstdint>

namespace vantaro {

// Modifier flag masks, as stored in the gesture settings and in key combinations.
namespace ModifierMask {
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;    // Alt (Mod1)
inline constexpr std::uint64_t command = 0x100000;  // Super (Mod4)
inline constexpr std::uint64_t relevant = shift | control | option | command;
}  // namespace ModifierMask

}  // namespace vantaro
