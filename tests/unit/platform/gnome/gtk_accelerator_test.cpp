// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/gnome/gtk_accelerator.h"

#include <gtest/gtest.h>

#include "common/modifier_mask.h"

namespace vantaro {
namespace {

using namespace ModifierMask;

// The accelerator GNOME Shell gets for each kind of toggle key: the modifiers always in the same
// order, then the keysym's name, whatever its case.
TEST(GtkAcceleratorTest, CombinationsAndTheirAccelerators) {
    struct Case {
        HotKey key;
        const char* accelerator;
    };
    const Case cases[] = {
        {{'t', control | option}, "<Control><Alt>t"},
        {{'z', command}, "<Super>z"},
        {{'a', command | option | control | shift}, "<Shift><Control><Alt><Super>a"},
        {{'3', control}, "<Control>3"},
        {{' ', option}, "<Alt>space"},
        {{'[', control}, "<Control>bracketleft"},
        {{'`', control}, "<Control>grave"},
        {{0xa7, control}, "<Control>section"},
        {{0xe4, control}, "<Control>adiaeresis"},
        {{0xffbe, 0}, "F1"},
        {{0xffc9, shift}, "<Shift>F12"},
        {{0xff0d, control}, "<Control>Return"},
        {{0xff56, command}, "<Super>Next"},
        {{0xffff, control}, "<Control>Delete"},
        {{0xffb7, control}, "<Control>KP_7"},
        {{0x1008ff12, 0}, "XF86AudioMute"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GtkAccelerator::fromHotKey(c.key), QString::fromLatin1(c.accelerator))
            << c.accelerator;
}

TEST(GtkAcceleratorTest, AKeysymWithoutANameHasNoAccelerator) {
    EXPECT_EQ(GtkAccelerator::fromHotKey({0, control}), std::nullopt);
    EXPECT_EQ(GtkAccelerator::fromHotKey({0x0ffffff0, control}), std::nullopt);
}

}  // namespace
}  // namespace vantaro
