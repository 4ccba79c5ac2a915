/*
 * Checks the conversions between numeric key codes, X keysyms and the text shown for a shortcut.
 * KeyNames turns modifier bits, key codes and keysyms into text, while VirtualKeyTable maps a key
 * code to one keysym and a keysym back to its key code. The way back accepts more than the way
 * out: shifted symbols and capitals also lead to the key that types them.
 */
#include "actions/key_names.h"

#include <gtest/gtest.h>

#include "actions/virtual_key_table.h"

namespace vantaro {
namespace {

TEST(KeyNamesTest, SymbolsComeInAFixedOrder) {
    EXPECT_EQ(KeyNames::symbols(0), "");
    EXPECT_EQ(KeyNames::symbols(0x100000), "⌘");
    // 0x120000 is 0x100000 for ⌘ plus 0x20000 for ⇧; the text order is fixed and does not follow
    // the bit values.
    EXPECT_EQ(KeyNames::symbols(0x120000), "⇧⌘");
    EXPECT_EQ(KeyNames::symbols(0x1e0000), "⌃⌥⇧⌘");
    EXPECT_EQ(KeyNames::symbols(0x1e0000 | 0x10000 | 0x800000), "⌃⌥⇧⌘");  // Caps Lock, Fn
}

TEST(KeyNamesTest, KeyNames) {
    // Special keys are named by code, even with no characters. Otherwise the characters are
    // upper-cased, which can lengthen them (ß gives SS), and "?" stands in when there are none.
    const struct {
        std::uint16_t code;
        const char* characters;
        const char* name;
    } cases[] = {
        {36, "\r", "↩"}, {48, "\t", "⇥"}, {49, " ", "Space"}, {51, "", "⌫"},  {117, "", "⌦"},
        {123, "", "←"},  {124, "", "→"},  {125, "", "↓"},     {126, "", "↑"}, {13, "w", "W"},
        {20, "#", "#"},  {7, "ß", "SS"},  {122, "", "?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyNames::keyName(c.code, c.characters), c.name) << c.code;
    }
}

TEST(KeyNamesTest, CharactersOfKeysyms) {
    EXPECT_EQ(KeyNames::characters('w'), "w");
    EXPECT_EQ(KeyNames::characters(0xe9), "é");       // eacute
    // 0x1000000 plus the code point U+20AC.
    EXPECT_EQ(KeyNames::characters(0x10020ac), "€");  // Unicode keysym
    EXPECT_EQ(KeyNames::characters(0xffb7), "7");     // KP_7
    EXPECT_EQ(KeyNames::characters(0xffaa), "*");     // KP_Multiply
    EXPECT_EQ(KeyNames::characters(0xff51), "");      // Left
    EXPECT_EQ(KeyNames::characters(0xffbe), "");      // F1
}

TEST(VirtualKeyTableTest, EveryKeyCodeLeadsBackToItself) {
    int keys = 0;
    // Wider than the 16-bit code, since a 16-bit counter would wrap after 0xffff and never end the
    // loop.
    for (std::uint32_t code = 0; code <= 0xffff; ++code) {
        if (const auto sym = VirtualKeyTable::keysym(std::uint16_t(code))) {
            EXPECT_EQ(VirtualKeyTable::keyCode(*sym), code) << code;
            ++keys;
        }
    }
    // Keeps the loop from passing on an empty table.
    EXPECT_GT(keys, 100);
}

TEST(VirtualKeyTableTest, KnownKeys) {
    EXPECT_EQ(VirtualKeyTable::keysym(13), std::uint32_t('w'));
    EXPECT_EQ(VirtualKeyTable::keysym(20), std::uint32_t('3'));
    EXPECT_EQ(VirtualKeyTable::keysym(12), std::uint32_t('q'));
    EXPECT_EQ(VirtualKeyTable::keysym(53), 0xff1bu);   // Escape
    EXPECT_EQ(VirtualKeyTable::keysym(123), 0xff51u);  // Left
    EXPECT_EQ(VirtualKeyTable::keysym(52), std::nullopt);
    EXPECT_EQ(VirtualKeyTable::keysym(0xffff), std::nullopt);
}

TEST(VirtualKeyTableTest, ShiftedSymbolsLeadToTheirKey) {
    EXPECT_EQ(VirtualKeyTable::keyCode('#'), 20);
    EXPECT_EQ(VirtualKeyTable::keyCode('W'), 13);
    // Key 18 is the one that types 1 unshifted.
    EXPECT_EQ(VirtualKeyTable::keyCode('!'), 18);
    EXPECT_EQ(VirtualKeyTable::keyCode('~'), 50);
    EXPECT_EQ(VirtualKeyTable::keyCode(0xfe20), 48);  // ISO_Left_Tab
    EXPECT_EQ(VirtualKeyTable::keyCode(0xe9), std::nullopt);
    EXPECT_EQ(VirtualKeyTable::keyCode(0), std::nullopt);
}

}  // namespace
}  // namespace vantaro
