// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/kwin/evdev_keymap.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>

#include "common/modifier_mask.h"

namespace vantaro {

namespace {

// XKB numbers a key by its evdev code plus 8, as X11 did.
constexpr std::uint32_t kEvdevOffset = 8;
// The highest XKB key code an X11 client can be told of: a key beyond it would not reach the
// applications under Xwayland.
constexpr xkb_keycode_t kLastX11Key = 255;

struct ModifierKeys {
    std::uint64_t mask;
    xkb_keysym_t left;
    xkb_keysym_t right;
};
// In the order the combination presses them.
constexpr std::array<ModifierKeys, 4> kModifierKeys = {{
    {ModifierMask::shift, XKB_KEY_Shift_L, XKB_KEY_Shift_R},
    {ModifierMask::control, XKB_KEY_Control_L, XKB_KEY_Control_R},
    {ModifierMask::option, XKB_KEY_Alt_L, XKB_KEY_Alt_R},
    {ModifierMask::command, XKB_KEY_Super_L, XKB_KEY_Super_R},
}};

using Context = std::unique_ptr<xkb_context, decltype(&xkb_context_unref)>;

Context newContext() {
    return {xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref};
}

// Whether `key` gives `keysym` (any when `keysym` is 0) in some layout and level.
bool gives(xkb_keymap* keymap, xkb_keycode_t key, xkb_keysym_t keysym) {
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, key);
    for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, key, layout);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap, key, layout, level, &syms);
            for (int i = 0; i < count; ++i) {
                if (keysym == 0 ? syms[i] != XKB_KEY_NoSymbol : syms[i] == keysym)
                    return true;
            }
        }
    }
    return false;
}

}  // namespace

EvdevKeymap::EvdevKeymap(xkb_keymap* keymap) : keymap_(keymap, &xkb_keymap_unref) {}

std::optional<EvdevKeymap> EvdevKeymap::fromText(const std::string& text) {
    const Context context = newContext();
    if (!context)
        return std::nullopt;
    xkb_keymap* keymap =
        xkb_keymap_new_from_buffer(context.get(), text.data(), text.size(),
                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return std::nullopt;
    return EvdevKeymap(keymap);
}

std::optional<EvdevKeymap> EvdevKeymap::fromNames(const std::string& layout,
                                                  const std::string& variant) {
    const Context context = newContext();
    if (!context)
        return std::nullopt;
    xkb_rule_names names{};
    names.layout = layout.empty() ? nullptr : layout.c_str();
    names.variant = variant.empty() ? nullptr : variant.c_str();
    xkb_keymap* keymap =
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return std::nullopt;
    return EvdevKeymap(keymap);
}

std::optional<std::uint32_t> EvdevKeymap::code(std::uint32_t keysym) const {
    if (keysym == XKB_KEY_NoSymbol)
        return std::nullopt;
    xkb_keymap* keymap = keymap_.get();
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
    for (xkb_keycode_t key = std::max(xkb_keymap_min_keycode(keymap), kEvdevOffset); key <= last;
         ++key) {
        if (gives(keymap, key, keysym))
            return key - kEvdevOffset;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> EvdevKeymap::modifierCode(std::uint64_t modifier) const {
    for (const ModifierKeys& keys : kModifierKeys) {
        if (keys.mask != modifier)
            continue;
        if (const std::optional<std::uint32_t> left = code(keys.left))
            return left;
        return code(keys.right);
    }
    return std::nullopt;
}

std::vector<std::uint32_t> EvdevKeymap::modifierCodes(std::uint64_t modifiers) const {
    std::vector<std::uint32_t> codes;
    for (const ModifierKeys& keys : kModifierKeys) {
        if (!(modifiers & keys.mask))
            continue;
        if (const std::optional<std::uint32_t> key = modifierCode(keys.mask))
            codes.push_back(*key);
    }
    return codes;
}

std::optional<std::uint32_t> EvdevKeymap::codeWithoutSymbol() const {
    xkb_keymap* keymap = keymap_.get();
    const xkb_keycode_t first = std::max(xkb_keymap_min_keycode(keymap), kEvdevOffset);
    for (xkb_keycode_t key = std::min(xkb_keymap_max_keycode(keymap), kLastX11Key); key >= first;
         --key) {
        if (!gives(keymap, key, 0))
            return key - kEvdevOffset;
    }
    return std::nullopt;
}

}  // namespace vantaro
