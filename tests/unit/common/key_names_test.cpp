// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "common/key_names.h"

#include <gtest/gtest.h>

#include "common/virtual_key_table.h"

namespace vantaro {
namespace {

// Every combination the user sees is formatted here, from the stored key code and flags.
TEST(KeyNamesTest, CombinationsReadTheLinuxWay) {
    // One bit per modifier, so a row can join them in any order. The text has a fixed order, Ctrl,
    // Alt, Shift, Super, whatever the order in the row.
    constexpr std::uint64_t ctrl = 0x40000, alt = 0x80000, shift = 0x20000, super = 0x100000;
    const struct {
        std::uint16_t code;
        std::uint64_t modifiers;
        const char* text;
    } cases[] = {
        {17, ctrl | alt, "Ctrl+Alt+T"},
        {13, ctrl, "Ctrl+W"},
        {13, super, "Super+W"},
        {20, shift | super, "Shift+Super+3"},  // the key, not the symbol Shift makes
        {12, super | shift | alt | ctrl, "Ctrl+Alt+Shift+Super+Q"},
        {12, ctrl | 0x10000 | 0x800000, "Ctrl+Q"},  // Caps Lock and other bits are not shown
        {0, 0, "A"},
        {36, ctrl, "Ctrl+Return"},
        {48, shift, "Shift+Tab"},
        {49, 0, "Space"},
        {51, 0, "Backspace"},
        {117, 0, "Delete"},
        {53, 0, "Escape"},
        {123, 0, "Left"},
        {124, 0, "Right"},
        {126, 0, "Up"},
        {125, 0, "Down"},
        {116, ctrl, "Ctrl+Page Up"},
        {121, 0, "Page Down"},
        {115, 0, "Home"},
        {119, 0, "End"},
        {114, 0, "Insert"},
        {122, 0, "F1"},
        {96, shift, "Shift+F5"},
        {111, 0, "F12"},
        {90, 0, "F20"},
        {87, 0, "Keypad 5"},
        {76, 0, "Keypad Enter"},
        {74, 0, "Mute"},
        {24, ctrl, "Ctrl+="},
        {10, 0, "§"},
        {52, ctrl, "Ctrl+?"},  // a code without a key
    };
    // The key code is added to the message because many rows differ only in it.
    for (const auto& c : cases) {
        EXPECT_EQ(KeyNames::combination(c.code, c.modifiers), c.text) << c.code;
    }
}

// A name belongs to exactly one flag. Caps Lock (0x10000) has none, and neither has 0x60000, which
// is Shift and Ctrl together (0x20000 + 0x40000): a mask of several flags has to be split before
// names are looked up.
TEST(KeyNamesTest, ModifierNames) {
    EXPECT_EQ(KeyNames::modifierName(0x40000), "Ctrl");
    EXPECT_EQ(KeyNames::modifierName(0x80000), "Alt");
    EXPECT_EQ(KeyNames::modifierName(0x20000), "Shift");
    EXPECT_EQ(KeyNames::modifierName(0x100000), "Super");
    EXPECT_EQ(KeyNames::modifierName(0x10000), "");
    EXPECT_EQ(KeyNames::modifierName(0x60000), "");
}

// No key of the table formats as "?" or as a macOS symbol.
TEST(KeyNamesTest, EveryKeyOfTheTableHasAName) {
    // The counter is wider than a key code: a 16-bit one would wrap from 0xffff to 0 and the loop
    // would never end.
    for (std::uint32_t code = 0; code <= 0xffff; ++code) {
        if (!VirtualKeyTable::keysym(std::uint16_t(code)))
            continue;
        const std::string name = KeyNames::keyName(std::uint16_t(code));
        // "?" is what a code without a key formats as, such as 52 above, so here it would mean a
        // key in the table that has no name.
        EXPECT_NE(name, "?") << code;
        for (const char* symbol : {"⌘", "⌥", "⌃", "⇧", "↩", "⌫", "⌦", "←", "→", "↑", "↓"})
            EXPECT_EQ(name.find(symbol), std::string::npos) << code;
    }
}

// Latin-1 keysyms equal their character code, and other Unicode characters are 0x1000000 plus the
// code point, so 0x10020ac is U+20AC. Keypad keys give the character they type, while keys that
// type nothing, such as arrows and function keys, give an empty string.
TEST(KeyNamesTest, CharactersOfKeysyms) {
    EXPECT_EQ(KeyNames::characters('w'), "w");
    EXPECT_EQ(KeyNames::characters(0xe9), "é");       // eacute
    EXPECT_EQ(KeyNames::characters(0x10020ac), "€");  // Unicode keysym
    EXPECT_EQ(KeyNames::characters(0xffb7), "7");     // KP_7
    EXPECT_EQ(KeyNames::characters(0xffaa), "*");     // KP_Multiply
    EXPECT_EQ(KeyNames::characters(0xff51), "");      // Left
    EXPECT_EQ(KeyNames::characters(0xffbe), "");      // F1
}

// Going from code to keysym and back must return the same code, so no two codes may share a
// keysym: the lookup could return only one of them.
TEST(VirtualKeyTableTest, EveryKeyCodeLeadsBackToItself) {
    int keys = 0;
    for (std::uint32_t code = 0; code <= 0xffff; ++code) {
        if (const auto sym = VirtualKeyTable::keysym(std::uint16_t(code))) {
            EXPECT_EQ(VirtualKeyTable::keyCode(*sym), code) << code;
            ++keys;
        }
    }
    // Guards against an empty or nearly empty table, with which the loop would pass without
    // checking anything.
    EXPECT_GT(keys, 100);
}

// The round trip would also hold if two keys were swapped in the table, so some codes are pinned
// to their keysyms here. Letters are stored in lower case, although 13 is shown to the user as
// "W".
TEST(VirtualKeyTableTest, KnownKeys) {
    EXPECT_EQ(VirtualKeyTable::keysym(13), std::uint32_t('w'));
    EXPECT_EQ(VirtualKeyTable::keysym(20), std::uint32_t('3'));
    EXPECT_EQ(VirtualKeyTable::keysym(12), std::uint32_t('q'));
    EXPECT_EQ(VirtualKeyTable::keysym(53), 0xff1bu);   // Escape
    EXPECT_EQ(VirtualKeyTable::keysym(123), 0xff51u);  // Left
    EXPECT_EQ(VirtualKeyTable::keysym(52), std::nullopt);
    EXPECT_EQ(VirtualKeyTable::keysym(0xffff), std::nullopt);
}

// Several keysyms can lead to one code, but a code leads back only to the unshifted one: '#' and
// '3' both give 20, and 20 gives '3'. A keysym without a key gives nullopt and not 0, because code
// 0 is a real key, A.
TEST(VirtualKeyTableTest, ShiftedSymbolsLeadToTheirKey) {
    EXPECT_EQ(VirtualKeyTable::keyCode('#'), 20);
    EXPECT_EQ(VirtualKeyTable::keyCode('W'), 13);
    EXPECT_EQ(VirtualKeyTable::keyCode('!'), 18);
    EXPECT_EQ(VirtualKeyTable::keyCode('~'), 50);
    EXPECT_EQ(VirtualKeyTable::keyCode(0xfe20), 48);  // ISO_Left_Tab
    EXPECT_EQ(VirtualKeyTable::keyCode(0xe9), std::nullopt);
    EXPECT_EQ(VirtualKeyTable::keyCode(0), std::nullopt);
}

}  // namespace
}  // namespace vantaro
