// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

#include "common/modifier_mask.h"

namespace vantaro {

// The four modifiers in the server's terms: Option is Alt (Mod1), Command is Super (Mod4).
// Lock, Num Lock and the other ModN bits have no counterpart.
inline std::uint64_t modifierFlagsFromX(std::uint16_t xMods) {
    std::uint64_t flags = 0;
    if (xMods & XCB_MOD_MASK_SHIFT)
        flags |= ModifierMask::shift;
    if (xMods & XCB_MOD_MASK_CONTROL)
        flags |= ModifierMask::control;
    if (xMods & XCB_MOD_MASK_1)
        flags |= ModifierMask::option;
    if (xMods & XCB_MOD_MASK_4)
        flags |= ModifierMask::command;
    return flags;
}

inline std::uint16_t xModifiersFromFlags(std::uint64_t flags) {
    std::uint16_t mods = 0;
    if (flags & ModifierMask::shift)
        mods |= XCB_MOD_MASK_SHIFT;
    if (flags & ModifierMask::control)
        mods |= XCB_MOD_MASK_CONTROL;
    if (flags & ModifierMask::option)
        mods |= XCB_MOD_MASK_1;
    if (flags & ModifierMask::command)
        mods |= XCB_MOD_MASK_4;
    return mods;
}

}  // namespace vantaro
