// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "common/key_names.h"

#include <optional>
#include <utility>

#include "common/modifier_mask.h"
#include "common/unicode_text.h"
#include "common/virtual_key_table.h"

namespace vantaro::KeyNames {

namespace {

// Builds the labels for keys and key combinations, and maps keysyms to the text they type.
// combination() puts the modifier names before keyName(), which turns the key code into a keysym
// and tries the named keys, then the function keys, then characters(). The order of this table is
// the order of modifiers in a label.
constexpr std::pair<std::uint64_t, std::string_view> kModifiers[] = {
    {ModifierMask::control, "Ctrl"},
    {ModifierMask::option, "Alt"},
    {ModifierMask::shift, "Shift"},
    {ModifierMask::command, "Super"},
};

// Searched before characters(), which would label the space key with a bare blank.
constexpr std::pair<std::uint32_t, std::string_view> kNamedKeys[] = {
    {0xff0d, "Return"},          {0xff09, "Tab"},          {' ', "Space"},
    {0xff08, "Backspace"},       {0xff1b, "Escape"},       {0xffff, "Delete"},
    {0xff63, "Insert"},          {0xff50, "Home"},         {0xff57, "End"},
    {0xff55, "Page Up"},         {0xff56, "Page Down"},    {0xff51, "Left"},
    {0xff53, "Right"},           {0xff52, "Up"},           {0xff54, "Down"},
    {0xff0b, "Clear"},           {0xff8d, "Keypad Enter"}, {0x1008ff13, "Volume Up"},
    {0x1008ff11, "Volume Down"}, {0x1008ff12, "Mute"},
};

constexpr std::uint32_t kF1 = 0xffbe;
// 0xffe0 - 0xffbe is 34, so the range holds 35 consecutive keys.
constexpr std::uint32_t kF35 = 0xffe0;
constexpr std::uint32_t kKeypadFirst = 0xffaa;  // KP_Multiply
constexpr std::uint32_t kKeypadLast = 0xffbd;   // KP_Equal

}  // namespace

// Matches exactly one modifier; a mask with several bits set gives an empty view.
std::string_view modifierName(std::uint64_t modifier) {
    for (const auto& [bit, name] : kModifiers) {
        if (bit == modifier)
            return name;
    }
    return {};
}

std::string keyName(std::uint16_t keyCode) {
    const std::optional<std::uint32_t> keysym = VirtualKeyTable::keysym(keyCode);
    if (!keysym)
        return "?";
    for (const auto& [sym, name] : kNamedKeys) {
        if (sym == *keysym)
            return std::string(name);
    }
    // For example, 0xffc1 - 0xffbe + 1 gives "F4".
    if (*keysym >= kF1 && *keysym <= kF35)
        return std::string("F").append(std::to_string(*keysym - kF1 + 1));
    const std::string typed = characters(*keysym);
    if (typed.empty())
        return "?";
    // The prefix tells keypad keys from the main ones: 0xffb7 types "7" and becomes "Keypad 7".
    if (*keysym >= kKeypadFirst && *keysym <= kKeypadLast)
        return std::string("Keypad ").append(typed);
    return UnicodeText::uppercased(typed);
}

std::string combination(std::uint16_t keyCode, std::uint64_t modifiers) {
    std::string text;
    for (const auto& [bit, name] : kModifiers) {
        // Bits outside the table are ignored. Control and shift with the W key give
        // "Ctrl+Shift+W".
        if (modifiers & bit) {
            text += name;
            text += '+';
        }
    }
    return text + keyName(keyCode);
}

std::string characters(std::uint32_t keysym) {
    char32_t c = 0;
    // The gap from 0x7f to 0x9f leaves out control characters, which end up with no text.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) {
        c = keysym;  // Latin-1 keysyms are their code points
    } else if (keysym >= 0x01000100 && keysym <= 0x0110ffff) {
        // 0x010020ac becomes U+20AC, the euro sign; the upper bound matches the last code point,
        // U+10FFFF.
        c = keysym - 0x01000000;  // Unicode keysyms
    } else if (keysym >= 0xffb0 && keysym <= 0xffb9) {
        c = U'0' + (keysym - 0xffb0);  // KP_0 to KP_9
    } else {
        switch (keysym) {
            case 0xffaa:
                c = U'*';
                break;
            case 0xffab:
                c = U'+';
                break;
            case 0xffad:
                c = U'-';
                break;
            case 0xffae:
                c = U'.';
                break;
            case 0xffaf:
                c = U'/';
                break;
            case 0xffbd:
                c = U'=';
                break;
            default:
                // Empty means the keysym types nothing known here, and keyName() then shows "?".
                return {};
        }
    }
    return UnicodeText::utf8(c);
}

}  // namespace vantaro::KeyNames
