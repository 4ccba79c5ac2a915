// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "settings/toggle_key_rule.h"

#include <cstdint>
#include <optional>

#include "common/modifier_mask.h"
#include "common/virtual_key_table.h"

namespace vantaro::ToggleKeyRule {

namespace {

// The X keysyms of F1 and F35.
constexpr std::uint32_t kFirstFunctionKey = 0xffbe;
constexpr std::uint32_t kLastFunctionKey = 0xffe0;

}  // namespace

bool allows(const KeyCombo& combo) {
    const std::optional<std::uint32_t> keysym = VirtualKeyTable::keysym(combo.keyCode);
    if (!keysym)
        return false;
    if (*keysym >= kFirstFunctionKey && *keysym <= kLastFunctionKey)
        return true;
    constexpr std::uint64_t holding =
        ModifierMask::control | ModifierMask::option | ModifierMask::command;
    return (combo.modifiers & holding) != 0;
}

}  // namespace vantaro::ToggleKeyRule
