// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "settings/toggle_key_rule.h"

#include <gtest/gtest.h>

#include "common/modifier_mask.h"

namespace vantaro {
namespace {

// Runs a table of key combos through ToggleKeyRule::allows and compares each verdict with the
// expected one. Control, option or command lets an ordinary key pass; shift alone, or bits outside
// those masks, does not, while function keys pass with no modifier at all.
TEST(ToggleKeyRuleTest, AKeyGrabbedFromEveryProgramNeedsAHeldModifierOrIsAFunctionKey) {
    using namespace ModifierMask;
    struct Case {
        const char* name;
        KeyCombo combo;
        bool allowed;
    };
    // Code 200 is refused even with control held, so a modifier is not enough: the key code has to
    // be a known one too.
    const Case cases[] = {
        {"Return", {36, 0, ""}, false},
        {"Space", {49, 0, ""}, false},
        {"Tab", {48, 0, ""}, false},
        {"Escape", {53, 0, ""}, false},
        {"a letter", {17, 0, ""}, false},
        {"Shift+Return", {36, shift, ""}, false},
        {"Caps Lock and other bits only", {17, 0x10000 | 0x800000, ""}, false},
        {"Ctrl+Return", {36, control, ""}, true},
        {"Alt+Tab", {48, option, ""}, true},
        {"Super+T", {17, command, ""}, true},
        {"Ctrl+Shift+T", {17, control | shift, ""}, true},
        {"F1", {122, 0, ""}, true},
        {"F20", {90, 0, ""}, true},
        {"Shift+F5", {96, shift, ""}, true},
        {"Ctrl with a code no key has", {200, control, ""}, false},
        {"a keypad digit", {83, 0, ""}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToggleKeyRule::allows(c.combo), c.allowed) << c.name;
    }
}

}  // namespace
}  // namespace vantaro
