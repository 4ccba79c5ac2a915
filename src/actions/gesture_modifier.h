// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vantaro {

// The modifier key held while drawing a letter. The raw value is its stored form.
enum class GestureModifier { option, control, command, shift };

// Every modifier in the order of the modifier picker.
inline constexpr std::array<GestureModifier, 4> allGestureModifiers = {
    GestureModifier::option, GestureModifier::control, GestureModifier::command,
    GestureModifier::shift};

std::string_view rawValue(GestureModifier modifier);     // "option", "control", ...
std::string_view displayName(GestureModifier modifier);  // "Alt", "Ctrl", "Super", "Shift"
std::uint64_t flags(GestureModifier modifier);           // its ModifierMask bit
// Exact raw values only: "Option" is not a modifier.
std::optional<GestureModifier> gestureModifierFromRawValue(std::string_view raw);

}  // namespace vantaro
