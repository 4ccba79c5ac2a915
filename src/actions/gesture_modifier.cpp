// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "actions/gesture_modifier.h"

#include "common/key_names.h"

#include "common/modifier_mask.h"

namespace vantaro {

// Translates a held modifier between its stored word, its ModifierMask bit and its shown name.
// rawValue and flags are the two tables; displayName goes through flags and parsing goes through
// rawValue, so a new modifier needs its case in both and an entry in allGestureModifiers.
std::string_view rawValue(GestureModifier modifier) {
    switch (modifier) {
        case GestureModifier::option:
            return "option";
        case GestureModifier::control:
            return "control";
        case GestureModifier::command:
            return "command";
        case GestureModifier::shift:
            return "shift";
    }
    return {};
}

std::string_view displayName(GestureModifier modifier) {
    return KeyNames::modifierName(flags(modifier));
}

std::uint64_t flags(GestureModifier modifier) {
    switch (modifier) {
        case GestureModifier::option:
            return ModifierMask::option;
        case GestureModifier::control:
            return ModifierMask::control;
        case GestureModifier::command:
            return ModifierMask::command;
        case GestureModifier::shift:
            return ModifierMask::shift;
    }
    return 0;
}

// Searches with rawValue itself, so whatever that writes reads back as the same modifier; unknown
// or empty text gives none.
std::optional<GestureModifier> gestureModifierFromRawValue(std::string_view raw) {
    for (GestureModifier m : allGestureModifiers) {
        if (rawValue(m) == raw) {
            return m;
        }
    }
    return std::nullopt;
}

}  // namespace vantaro
