// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/kwin/evdev_keymap.h"

#include <gtest/gtest.h>

#include "common/modifier_mask.h"
#include "common/virtual_key_table.h"

namespace vantaro {
namespace {

// Linux input codes (linux/input-event-codes.h).
constexpr std::uint32_t kEsc = 1, k1 = 2, kQ = 16, kW = 17, kY = 21, kEnter = 28, kLeftCtrl = 29,
                        kA = 30, kLeftShift = 42, kZ = 44, kLeftAlt = 56, kLeftMeta = 125;

// A stored virtual key is turned into a keysym by VirtualKeyTable, and the layout is then searched
// for the key that gives it. The constants are named after US positions, so for "de" key 6, the
// letter z, is expected at code 21, which is called kY here.
TEST(EvdevKeymapTest, AStoredKeyIsTheKeyGivingItsSymbolInTheLayout) {
    struct Case {
        const char* layout;
        std::uint16_t virtualKey;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"us", 13, kW},
        {"us", 0, kA},
        {"us", 18, k1},
        {"us", 36, kEnter},
        {"us", VirtualKeyTable::escape, kEsc},
        // Z and Y change places on a German keyboard, A and Q on a French one.
        {"de", 6, kY},
        {"de", 16, kZ},
        {"fr", 0, kQ},
        {"fr", 12, kA},
    };
    for (const Case& c : cases) {
        const std::optional<EvdevKeymap> map = EvdevKeymap::fromNames(c.layout);
        ASSERT_TRUE(map) << c.layout;
        // The keysym is dereferenced unchecked, so a virtual key added to the table above must
        // have one.
        EXPECT_EQ(map->code(*VirtualKeyTable::keysym(c.virtualKey)), c.code)
            << c.layout << " " << c.virtualKey;
    }
}

// The codes come in a fixed order, whatever the order in which the mask was put together: command
// with control gives 29 and then 125.
TEST(EvdevKeymapTest, ModifiersAreTheirLeftKeysPressedShiftControlAltSuper) {
    const std::optional<EvdevKeymap> map = EvdevKeymap::fromNames("us");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->modifierCodes(ModifierMask::relevant),
              (std::vector<std::uint32_t>{kLeftShift, kLeftCtrl, kLeftAlt, kLeftMeta}));
    EXPECT_EQ(map->modifierCodes(ModifierMask::command | ModifierMask::control),
              (std::vector<std::uint32_t>{kLeftCtrl, kLeftMeta}));
    // A bit that is no known modifier adds no code and is no error.
    EXPECT_EQ(map->modifierCodes(0x1), std::vector<std::uint32_t>{});
    EXPECT_EQ(map->modifierCode(ModifierMask::option), kLeftAlt);
}

TEST(EvdevKeymapTest, AKeyWithoutSymbolIsOneX11ClientsCanBeToldOf) {
    const std::optional<EvdevKeymap> map = EvdevKeymap::fromNames("us");
    ASSERT_TRUE(map);
    const std::optional<std::uint32_t> key = map->codeWithoutSymbol();
    ASSERT_TRUE(key);
    // X11 keycodes are the Linux codes plus 8 and end at 255, so the highest code that still fits
    // is 247.
    EXPECT_LE(*key + 8, 255u);
    // It gives nothing a stored key could ask for.
    for (std::uint16_t virtualKey = 0; virtualKey < 256; ++virtualKey) {
        // Not every number below 256 need be a virtual key; those without a keysym are skipped.
        if (const std::optional<std::uint32_t> keysym = VirtualKeyTable::keysym(virtualKey)) {
            EXPECT_NE(map->code(*keysym), key) << virtualKey;
        }
    }
}

// Both a keymap that breaks off after a proper beginning and an empty text must give no map at
// all, rather than one that finds no keys.
TEST(EvdevKeymapTest, TextThatIsNoKeymapGivesNone) {
    EXPECT_FALSE(EvdevKeymap::fromText("xkb_keymap { garbage"));
    EXPECT_FALSE(EvdevKeymap::fromText(""));
}

}  // namespace
}  // namespace vantaro
