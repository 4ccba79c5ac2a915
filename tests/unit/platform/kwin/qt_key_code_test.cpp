// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/kwin/qt_key_code.h"

#include <gtest/gtest.h>

#include <Qt>

#include "common/modifier_mask.h"

namespace vantaro {
namespace {

using namespace ModifierMask;

// Packs key and modifiers into one int, the modifiers in the high bits: Ctrl+Alt+T is 0x04000000 +
// 0x08000000 + 0x54 = 0x0c000054. Taking a QKeyCombination lets the cases pass a bare key, the
// short modifier names or the full ones.
int code(QKeyCombination combination) {
    return combination.toCombined();
}

// Both ways: the int KGlobalAccel gets for a combination, and the combination an int names.
TEST(QtKeyCodeTest, CombinationsAndTheirQtKeyCodes) {
    struct Case {
        const char* name;
        HotKey key;
        int code;
    };
    // Qt names letters by their capitals, so 't' (0x74) pairs with Key_T (0x54) and 0xe4 with
    // 0xc4. That step of 0x20 must not reach 0xdf and 0xf7, which keep their value on both sides;
    // 0xf7 less 0x20 would be the multiplication sign. Keypad keys share Qt's key with the main
    // ones, and only KeypadModifier lets 0xffb7 come back as itself instead of as '7'.
    const Case cases[] = {
        {"Ctrl+Alt+T", {'t', control | option}, code(Qt::CTRL | Qt::ALT | Qt::Key_T)},
        {"Super+Z", {'z', command}, code(Qt::META | Qt::Key_Z)},
        {"Ctrl+Shift+A", {'a', control | shift}, code(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
        {"Ctrl+3", {'3', control}, code(Qt::CTRL | Qt::Key_3)},
        {"Alt+Space", {' ', option}, code(Qt::ALT | Qt::Key_Space)},
        {"Ctrl+`", {'`', control}, code(Qt::CTRL | Qt::Key_QuoteLeft)},
        {"Ctrl+[", {'[', control}, code(Qt::CTRL | Qt::Key_BracketLeft)},
        {"Ctrl+§", {0xa7, control}, code(Qt::CTRL | Qt::Key_section)},
        {"Ctrl+ä", {0xe4, control}, code(Qt::CTRL | Qt::Key_Adiaeresis)},
        {"Ctrl+ß", {0xdf, control}, code(Qt::CTRL | Qt::Key_ssharp)},
        {"Ctrl+÷", {0xf7, control}, code(Qt::CTRL | Qt::Key_division)},
        {"F1", {0xffbe, 0}, code(Qt::Key_F1)},
        {"Shift+F12", {0xffc9, shift}, code(Qt::SHIFT | Qt::Key_F12)},
        {"F35", {0xffe0, 0}, code(Qt::Key_F35)},
        {"Ctrl+Return", {0xff0d, control}, code(Qt::CTRL | Qt::Key_Return)},
        {"Alt+Tab", {0xff09, option}, code(Qt::ALT | Qt::Key_Tab)},
        {"Ctrl+Escape", {0xff1b, control}, code(Qt::CTRL | Qt::Key_Escape)},
        {"Ctrl+Backspace", {0xff08, control}, code(Qt::CTRL | Qt::Key_Backspace)},
        {"Super+Left", {0xff51, command}, code(Qt::META | Qt::Key_Left)},
        {"Super+Page Down", {0xff56, command}, code(Qt::META | Qt::Key_PageDown)},
        {"Ctrl+Delete", {0xffff, control}, code(Qt::CTRL | Qt::Key_Delete)},
        {"Ctrl+Insert", {0xff63, control}, code(Qt::CTRL | Qt::Key_Insert)},
        {"Mute", {0x1008ff12, 0}, code(Qt::Key_VolumeMute)},
        {"Ctrl+Volume Up", {0x1008ff13, control}, code(Qt::CTRL | Qt::Key_VolumeUp)},
        {"Ctrl+keypad 7",
         {0xffb7, control},
         code(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_7)},
        {"Alt+keypad Enter",
         {0xff8d, option},
         code(Qt::AltModifier | Qt::KeypadModifier | Qt::Key_Enter)},
        {"Ctrl+keypad +",
         {0xffab, control},
         code(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)},
    };
    // Running one table in both directions means each row has to be an exact pair: a combination
    // that only converts one way belongs in a test of its own.
    for (const Case& c : cases) {
        EXPECT_EQ(QtKeyCode::fromHotKey(c.key), c.code) << c.name;
        EXPECT_EQ(QtKeyCode::toHotKey(c.code), c.key) << c.name;
    }
}

TEST(QtKeyCodeTest, WhatOneSideHasNoNameForIsNone) {
    // One past F35 (0xffe0), so this also guards the upper end of the function keys.
    EXPECT_EQ(QtKeyCode::fromHotKey({0xffe1 /* Shift_L */, control}), std::nullopt);
    EXPECT_EQ(QtKeyCode::fromHotKey({0x1008ff2f /* XF86Sleep */, 0}), std::nullopt);
    EXPECT_EQ(QtKeyCode::fromHotKey({0, control}), std::nullopt);
    // Zero holds neither key nor modifier, and has to give none rather than a HotKey with keysym
    // 0.
    EXPECT_EQ(QtKeyCode::toHotKey(0), std::nullopt);
    EXPECT_EQ(QtKeyCode::toHotKey(int(Qt::CTRL)), std::nullopt) << "a modifier alone";
    EXPECT_EQ(QtKeyCode::toHotKey(code(Qt::CTRL | Qt::Key_Launch0)), std::nullopt);
    // The keypad has no letter A, so the flag must not simply be dropped to make this a plain 'a'.
    EXPECT_EQ(QtKeyCode::toHotKey(code(Qt::KeypadModifier | Qt::Key_A)), std::nullopt);
}

// Plasma's settings name a shifted symbol by itself: Ctrl+! is the Ctrl+Shift+1 of a US
// layout, and a capital a letter typed with Shift.
TEST(QtKeyCodeTest, ShiftedSymbolsFromPlasmaKeepTheirSymbol) {
    // Shift stays in the modifiers although the symbol already implies it, and the keysym is not
    // turned back into '1'.
    EXPECT_EQ(QtKeyCode::toHotKey(code(Qt::CTRL | Qt::SHIFT | Qt::Key_Exclam)),
              (HotKey{'!', control | shift}));
    // This holds in one direction only. Going back, a letter with Shift gives the small keysym, as
    // the Ctrl+Shift+A row of the table shows, so a capital does not survive the round trip.
    EXPECT_EQ(QtKeyCode::fromHotKey({'T', control | shift}),
              code(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
}

}  // namespace
}  // namespace vantaro
