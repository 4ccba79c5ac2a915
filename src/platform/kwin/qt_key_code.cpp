// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/kwin/qt_key_code.h"

#include <Qt>
#include <cstdint>

#include "common/modifier_mask.h"

namespace vantaro::QtKeyCode {
namespace {

struct Modifier {
    std::uint64_t mask;
    int qt;
};

constexpr Modifier kModifiers[] = {
    {ModifierMask::shift, Qt::ShiftModifier},
    {ModifierMask::control, Qt::ControlModifier},
    {ModifierMask::option, Qt::AltModifier},
    {ModifierMask::command, Qt::MetaModifier},
};

constexpr int keypad(Qt::Key key) {
    return int(Qt::KeypadModifier) | int(key);
}

struct Key {
    std::uint32_t keysym;
    int qt;  // with Qt::KeypadModifier for keypad keys
};

// The keys besides Latin-1 symbols and function keys that a stored combination can name.
constexpr Key kKeys[] = {
    {0xff08 /* BackSpace */, Qt::Key_Backspace},
    {0xff09 /* Tab */, Qt::Key_Tab},
    {0xff0b /* Clear */, Qt::Key_Clear},
    {0xff0d /* Return */, Qt::Key_Return},
    {0xff1b /* Escape */, Qt::Key_Escape},
    {0xff50 /* Home */, Qt::Key_Home},
    {0xff51 /* Left */, Qt::Key_Left},
    {0xff52 /* Up */, Qt::Key_Up},
    {0xff53 /* Right */, Qt::Key_Right},
    {0xff54 /* Down */, Qt::Key_Down},
    {0xff55 /* Page_Up */, Qt::Key_PageUp},
    {0xff56 /* Page_Down */, Qt::Key_PageDown},
    {0xff57 /* End */, Qt::Key_End},
    {0xff63 /* Insert */, Qt::Key_Insert},
    {0xffff /* Delete */, Qt::Key_Delete},
    {0x1008ff11 /* XF86AudioLowerVolume */, Qt::Key_VolumeDown},
    {0x1008ff12 /* XF86AudioMute */, Qt::Key_VolumeMute},
    {0x1008ff13 /* XF86AudioRaiseVolume */, Qt::Key_VolumeUp},
    {0xff8d /* KP_Enter */, keypad(Qt::Key_Enter)},
    {0xffaa /* KP_Multiply */, keypad(Qt::Key_Asterisk)},
    {0xffab /* KP_Add */, keypad(Qt::Key_Plus)},
    {0xffad /* KP_Subtract */, keypad(Qt::Key_Minus)},
    {0xffae /* KP_Decimal */, keypad(Qt::Key_Period)},
    {0xffaf /* KP_Divide */, keypad(Qt::Key_Slash)},
    {0xffbd /* KP_Equal */, keypad(Qt::Key_Equal)},
};

// KP_0 ... KP_9, F1 ... F35.
constexpr std::uint32_t kKeypadZero = 0xffb0;
constexpr std::uint32_t kFunctionOne = 0xffbe;
constexpr int kFunctionKeys = 35;

constexpr int kModifierBits = int(Qt::ShiftModifier) | int(Qt::ControlModifier) |
                              int(Qt::AltModifier) | int(Qt::MetaModifier);

// The capital of a Latin-1 small letter (a to z, à to þ but the division sign) lies this far
// below it.
constexpr std::uint32_t kCaseOffset = 0x20;

bool isSmallLetter(std::uint32_t keysym) {
    return (keysym >= 'a' && keysym <= 'z') || (keysym >= 0xe0 && keysym <= 0xfe && keysym != 0xf7);
}

std::optional<int> qtKey(std::uint32_t keysym) {
    // Qt names a letter by its capital; a key gives the small one.
    if (isSmallLetter(keysym))
        return int(keysym - kCaseOffset);
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        return int(keysym);
    if (keysym >= kKeypadZero && keysym <= kKeypadZero + 9)
        return keypad(Qt::Key(Qt::Key_0 + (keysym - kKeypadZero)));
    if (keysym >= kFunctionOne && keysym < kFunctionOne + kFunctionKeys)
        return int(Qt::Key_F1 + (keysym - kFunctionOne));
    for (const Key& k : kKeys) {
        if (k.keysym == keysym)
            return k.qt;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> keysym(int qt) {
    for (const Key& k : kKeys) {
        if (k.qt == qt)
            return k.keysym;
    }
    const int key = qt & ~int(Qt::KeypadModifier);
    if (qt & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return kKeypadZero + std::uint32_t(key - Qt::Key_0);
        return std::nullopt;
    }
    if (isSmallLetter(std::uint32_t(key) + kCaseOffset))
        return std::uint32_t(key) + kCaseOffset;
    if ((key >= 0x20 && key <= 0x7e) || (key >= 0xa0 && key <= 0xff))
        return std::uint32_t(key);
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + kFunctionKeys)
        return kFunctionOne + std::uint32_t(key - Qt::Key_F1);
    return std::nullopt;
}

}  // namespace

std::optional<int> fromHotKey(const HotKey& key) {
    std::optional<int> code = qtKey(key.keySym);
    if (!code)
        return std::nullopt;
    for (const Modifier& m : kModifiers) {
        if (key.modifierFlags & m.mask)
            *code |= m.qt;
    }
    return code;
}

std::optional<HotKey> toHotKey(int code) {
    const std::optional<std::uint32_t> sym = keysym(code & ~kModifierBits);
    if (!sym)
        return std::nullopt;
    HotKey key{*sym, 0};
    for (const Modifier& m : kModifiers) {
        if (code & m.qt)
            key.modifierFlags |= m.mask;
    }
    return key;
}

}  // namespace vantaro::QtKeyCode
