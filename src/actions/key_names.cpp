/*
 * Supplies the parts of a key combination's display text: the modifier symbols, the key's name,
 * and the characters a keysym types. The three functions share no state and do not call one
 * another. A caller passes the characters found for a keysym, or from elsewhere, to keyName, which
 * falls back on them when the key code has no fixed name.
 */
#include "actions/key_names.h"

#include "actions/unicode_text.h"
#include "common/modifier_mask.h"

namespace vantaro::KeyNames {

std::string symbols(std::uint64_t modifiers) {
    std::string text;
    if (modifiers & ModifierMask::control)
        text += "⌃";
    if (modifiers & ModifierMask::option)
        text += "⌥";
    if (modifiers & ModifierMask::shift)
        text += "⇧";
    if (modifiers & ModifierMask::command)
        text += "⌘";
    return text;
}

std::string keyName(std::uint16_t keyCode, std::string_view characters) {
    // The key code decides first, so whatever characters these keys come with are ignored.
    switch (keyCode) {
        case 36:
            return "↩";
        case 48:
            return "⇥";
        case 49:
            return "Space";
        case 51:
            return "⌫";
        case 117:
            return "⌦";
        case 123:
            return "←";
        case 124:
            return "→";
        case 125:
            return "↓";
        case 126:
            return "↑";
        default:
            break;
    }
    if (characters.empty()) {
        return "?";
    }
    return UnicodeText::uppercased(characters);
}

std::string characters(std::uint32_t keysym) {
    char32_t c = 0;
    // The gap from 0x7f to 0x9f holds control codes, which show nothing, so those values end in
    // the empty result below.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) {
        c = keysym;  // Latin-1 keysyms are their code points
    } else if (keysym >= 0x01000100 && keysym <= 0x0110ffff) {
        // For example 0x010020ac becomes 0x20ac, the euro sign. The upper bound maps to 0x10ffff,
        // the last Unicode code point.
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
                // Returned before the conversion, as c is still 0 here and would be encoded as a
                // NUL character.
                return {};
        }
    }
    return UnicodeText::utf8(c);
}

}  // namespace vantaro::KeyNames
