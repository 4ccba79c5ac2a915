// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "actions/gesture_binding.h"

#include <gtest/gtest.h>

#include "actions/gesture_modifier.h"

namespace vantaro {
namespace {

// Checks the strings and flags by which gesture bindings, action kinds and modifiers are
// identified and shown. Small builders make a binding with one parameter filled in, and a table
// pairs such bindings with the key `actionKey()` must give, so that different spellings of one
// action can be seen to share a key. The tests for kinds and modifiers walk the full list of each,
// compare it with a table in the same order, and turn the raw value back into the enumerator.
GestureBinding make(GestureActionKind kind, bool enabled = true) {
    GestureBinding b;
    b.enabled = enabled;
    b.kind = kind;
    return b;
}

GestureBinding app(const char* url) {
    GestureBinding b = make(GestureActionKind::openApp);
    b.appURL = url;
    return b;
}

GestureBinding shortcut(const char* name) {
    GestureBinding b = make(GestureActionKind::runShortcut);
    b.shortcutName = name;
    return b;
}

GestureBinding link(const char* text) {
    GestureBinding b = make(GestureActionKind::openLink);
    b.link = text;
    return b;
}

// `display` is only the text shown for the combination: `⌘W` and `cmd-w` on the same key and
// modifiers must give the same action key.
GestureBinding keys(std::uint16_t code, std::uint64_t modifiers, const char* display) {
    GestureBinding b = make(GestureActionKind::pressKeys);
    b.keys = KeyCombo{code, modifiers, display};
    return b;
}

TEST(GestureBindingTest, ActionKeys) {
    const struct {
        const char* name;
        GestureBinding binding;
        // Null where the binding has nothing to carry out, such as no action, no application
        // chosen or a name made of spaces.
        std::optional<std::string> key;
    } cases[] = {
        {"no action", make(GestureActionKind::none), std::nullopt},
        {"no application", make(GestureActionKind::openApp), std::nullopt},
        {"application", app("file:///usr/share/applications/Foo.desktop"),
         "app:/usr/share/applications/foo.desktop"},
        {"folder with trailing slash", app("file:///Applications/Notes.app/"),
         "app:/applications/notes.app"},
        {"folder without", app("file:///Applications/Notes.app"), "app:/applications/notes.app"},
        {"dot segments", app("file:///usr/share/./x/../applications//a.desktop"),
         "app:/usr/share/applications//a.desktop"},
        {"percent-encoded, non-ASCII case", app("file:///opt/My%20%C3%84pps/%C4%B0.desktop"),
         "app:/opt/my äpps/i̇.desktop"},
        {"host and query ignored", app("file://localhost/usr/a.desktop?x#y"), "app:/usr/a.desktop"},
        {"root", app("file:///"), "app:/"},
        {"shortcut", shortcut("  Morning ROUTINE\n"), "shortcut:morning routine"},
        {"shortcut inner spaces kept", shortcut("a  b"), "shortcut:a  b"},
        {"shortcut of spaces", shortcut(" \t\u00a0\u3000\n"), std::nullopt},
        {"empty shortcut", shortcut(""), std::nullopt},
        {"no keys", make(GestureActionKind::pressKeys), std::nullopt},
        {"keys", keys(13, 1048576, "⌘W"), "keys:13:1048576"},
        {"keys, other display", keys(13, 1048576, "cmd-w"), "keys:13:1048576"},
        {"link", link(" HTTPS://Example.com/Path/ "), "link:example.com/path"},
        {"link without scheme", link("example.com/path///"), "link:example.com/path"},
        {"link, first scheme only", link("a://b://c"), "link:b://c"},
        {"link of slashes after scheme", link("https:///"), std::nullopt},
        {"link of slashes", link("//"), std::nullopt},
        {"mailto keeps its scheme", link("mailto:Me@X.org"), "link:mailto:me@x.org"},
        {"empty link", link("   "), std::nullopt},
        {"quit", make(GestureActionKind::quitApp), "action:quitApp"},
        {"screenshot, switched off", make(GestureActionKind::screenshot, false),
         "action:screenshot"},
        {"mute", make(GestureActionKind::mute), "action:mute"},
        {"lock", make(GestureActionKind::lockScreen), "action:lockScreen"},
        {"next preset", make(GestureActionKind::nextPreset), "action:nextPreset"},
        {"trail", make(GestureActionKind::toggleTrail), "action:toggleTrail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.binding.actionKey(), c.key);
    }
}

// All three parameters stay filled in while the kind changes, so a leftover value from another
// kind would show up in the key.
TEST(GestureBindingTest, AKindReadsOnlyItsOwnParameter) {
    GestureBinding b = shortcut("Routine");
    b.appURL = "file:///a.desktop";
    b.link = "x.org";
    b.kind = GestureActionKind::openLink;
    EXPECT_EQ(b.actionKey(), "link:x.org");
    b.kind = GestureActionKind::openApp;
    EXPECT_EQ(b.actionKey(), "app:/a.desktop");
}

TEST(GestureActionKindTest, RawValuesLabelsAndOrder) {
    // Both arrays need an entry for each kind, in the order of `allGestureActionKinds`, since the
    // loop takes its bound from that list and uses one index for all three.
    const char* const raw[] = {"none",       "openApp",    "quitApp",    "runShortcut",
                               "pressKeys",  "openLink",   "screenshot", "mute",
                               "lockScreen", "nextPreset", "toggleTrail"};
    const char* const labels[] = {"No action",   "Open app",    "Quit current app", "Run Shortcut",
                                  "Press keys",  "Open link",   "Take screenshot",  "Mute / unmute",
                                  "Lock screen", "Next preset", "Trail on / off"};
    for (size_t i = 0; i < allGestureActionKinds.size(); ++i) {
        const GestureActionKind k = allGestureActionKinds[i];
        EXPECT_EQ(rawValue(k), raw[i]);
        EXPECT_EQ(label(k), labels[i]);
        // The raw value must lead back to the same kind.
        EXPECT_EQ(gestureActionKindFromRawValue(raw[i]), k);
    }
    // Matching is exact: a different case or an empty string gives no kind, not `none`.
    EXPECT_EQ(gestureActionKindFromRawValue("OpenApp"), std::nullopt);
    EXPECT_EQ(gestureActionKindFromRawValue(""), std::nullopt);
}

TEST(GestureModifierTest, RawValuesNamesAndFlags) {
    const struct {
        const char* raw;
        const char* name;
        // Each modifier has a bit of its own, so flags can be combined with a bitwise or; all four
        // together make 0x1e0000.
        std::uint64_t flags;
    } expected[] = {{"option", "Alt", 0x80000},
                    {"control", "Ctrl", 0x40000},
                    {"command", "Super", 0x100000},
                    {"shift", "Shift", 0x20000}};
    for (size_t i = 0; i < allGestureModifiers.size(); ++i) {
        const GestureModifier m = allGestureModifiers[i];
        EXPECT_EQ(rawValue(m), expected[i].raw);
        EXPECT_EQ(displayName(m), expected[i].name);
        EXPECT_EQ(flags(m), expected[i].flags);
        EXPECT_EQ(gestureModifierFromRawValue(expected[i].raw), m);
    }
    EXPECT_EQ(gestureModifierFromRawValue("Option"), std::nullopt);
    // The name on display is not a raw value: `option` is shown as Alt, yet `alt` is not accepted.
    EXPECT_EQ(gestureModifierFromRawValue("alt"), std::nullopt);
}

}  // namespace
}  // namespace vantaro
