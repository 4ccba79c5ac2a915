// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "actions/gesture_settings.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

#include "common/modifier_mask.h"
#include "support/fake_default_applications.h"

namespace vantaro {
namespace {

// Checks how gesture settings are loaded, changed and written back as a single JSON value under
// one storage key. Tests that start from saved data must call store() before they construct a
// GestureSettings, and then compare its getters with the document or with expectDefaults().
// Changes made through the setters are followed in three ways: by the changed signal, by decoding
// stored(), and by constructing a second object over the same store. The default bindings also
// depend on the fake application lookup, so the tests vary what it can find.
const char* const kCalendar = "file:///usr/share/applications/org.gnome.Calendar.desktop";
const char* const kTerminal = "file:///usr/share/applications/debian-xterm.desktop";

// GoogleTest builds a new fixture for each test, so each one starts with an empty store and no
// settings leak between tests.
class GestureSettingsTest : public ::testing::Test {
protected:
    // Only a calendar and a terminal can be found. The file manager and the notes program stay
    // missing on purpose, so that one fixture shows both the resolved and the unresolved defaults.
    void SetUp() override {
        // The calendar is looked up by the MIME type it handles, while the terminal below is
        // looked up by its desktop file name.
        apps.handlers.insert("text/calendar", kCalendar);
        apps.installed.insert("debian-xterm.desktop", kTerminal);
    }

    // The value must go in as a QByteArray. The same text stored as a QString counts as absent, as
    // a later test shows.
    void store(const QByteArray& json) { storage.setValue("gestureSettings", json); }
    // Returns the raw bytes, so a test can tell an untouched document from one that was rewritten.
    // With nothing stored the result is empty.
    QByteArray stored() const { return storage.value("gestureSettings").toByteArray(); }

    MemorySettingsStore storage;
    FakeDefaultApplications apps;
};

// Sets only the kind and the switch. Comparing a whole binding with the result therefore also
// checks that its application, keys, link and shortcut name are still at their initial values.
GestureBinding binding(GestureActionKind kind, bool enabled = true) {
    GestureBinding b;
    b.enabled = enabled;
    b.kind = kind;
    return b;
}

void expectDefaults(const GestureSettings& s) {
    EXPECT_TRUE(s.enabled());
    EXPECT_EQ(s.modifier(), GestureModifier::option);
    EXPECT_EQ(s.bindings().size(), 10u);
    EXPECT_EQ(s.activeCount(), 8);
}

TEST_F(GestureSettingsTest, FirstLaunchHasTheDefaultsAndWritesNothing) {
    GestureSettings s(storage, apps);
    expectDefaults(s);
    // Building the defaults must not save them: the store stays empty until something is changed.
    EXPECT_TRUE(storage.isEmpty());

    const GestureBinding w = s.binding("W");
    EXPECT_TRUE(w.enabled);
    EXPECT_EQ(w.kind, GestureActionKind::pressKeys);
    // Key code 13 is the W key and 0x40000 is the Ctrl flag. The text is part of the comparison
    // too.
    EXPECT_EQ(w.keys, (KeyCombo{13, 0x40000, "Ctrl+W"})) << "what closes a tab or window on Linux";
    EXPECT_EQ(s.binding("I"), binding(GestureActionKind::none, false));
    EXPECT_EQ(s.binding("L"), binding(GestureActionKind::none, false));
    // A has no default entry, so binding() answers with the fallback instead of failing.
    EXPECT_EQ(s.binding("A"), GestureSettings::fallbackBinding());
    EXPECT_EQ(s.binding("S"), binding(GestureActionKind::screenshot));
    EXPECT_EQ(s.binding("M"), binding(GestureActionKind::mute));
    EXPECT_EQ(s.binding("P"), binding(GestureActionKind::nextPreset));

    // Found applications are bound; the others stay "Open app" without an application.
    EXPECT_EQ(s.binding("C").kind, GestureActionKind::openApp);
    EXPECT_EQ(s.binding("C").appURL, kCalendar);
    EXPECT_EQ(s.binding("T").appURL, kTerminal);
    // Comparing the whole binding shows that appURL is unset here, not an empty string.
    EXPECT_EQ(s.binding("F"), binding(GestureActionKind::openApp));
    EXPECT_EQ(s.binding("N"), binding(GestureActionKind::openApp));
    // An "Open app" binding without an application yields no action key, yet it is enabled and is
    // among the eight counted as active.
    EXPECT_FALSE(s.binding("N").actionKey());
}

TEST_F(GestureSettingsTest, DefaultsCountEightActiveLettersWhenNoApplicationResolves) {
    // Replaces the fixture's lookup with an empty one, so C and T lose their applications as well.
    // The count stays at 8 because it does not depend on an application being found.
    FakeDefaultApplications none;
    GestureSettings s(storage, none);
    EXPECT_EQ(s.activeCount(), 8);
}

TEST_F(GestureSettingsTest, TheDefaultApplicationsComeFromTheirLookups) {
    FakeDefaultApplications all;
    all.handlers.insert("text/calendar", "file:///c.desktop");
    all.handlers.insert("inode/directory", "file:///f.desktop");
    all.installed.insert("org.gnome.Gnote.desktop", "file:///gnote.desktop");
    // Both terminals are installed and xterm is inserted first, so the expected result can only
    // come from the order of preference in the settings code.
    all.installed.insert("xterm.desktop", "file:///xterm.desktop");
    all.installed.insert("org.gnome.Terminal.desktop", "file:///terminal.desktop");
    GestureSettings s(storage, all);
    EXPECT_EQ(s.binding("C").appURL, "file:///c.desktop");
    EXPECT_EQ(s.binding("F").appURL, "file:///f.desktop");
    EXPECT_EQ(s.binding("N").appURL, "file:///gnote.desktop");
    EXPECT_EQ(s.binding("T").appURL, "file:///terminal.desktop");  // listed before xterm
}

// Differs from the defaults in its switch, modifier and letters, so a default that slips in is
// noticed. A leaves out both optional members, B carries keys and Z carries an application. The
// modifiers 1179648 are 0x120000, which is 0x100000 (Super) plus 0x20000 (Shift).
const char* const kGood =
    R"({"enabled":false,"modifier":"command","bindings":{)"
    R"("A":{"enabled":true,"kind":"openLink","shortcutName":"","link":"example.com"},)"
    R"("B":{"enabled":false,"kind":"pressKeys","shortcutName":"x","link":"",)"
    R"("keys":{"keyCode":20,"modifiers":1179648,"display":"⇧⌘3"}},)"
    R"("Z":{"enabled":true,"kind":"openApp","shortcutName":"","link":"",)"
    R"("appURL":"file:///usr/share/applications/firefox-esr.desktop"}}})";

TEST_F(GestureSettingsTest, AStoredDocumentIsTakenExactlyWithoutTheDefaults) {
    store(kGood);
    GestureSettings s(storage, apps);
    EXPECT_FALSE(s.enabled());
    EXPECT_EQ(s.modifier(), GestureModifier::command);
    // Three entries, not ten: the stored map replaces the default one and is not merged into it.
    ASSERT_EQ(s.bindings().size(), 3u);
    EXPECT_EQ(s.binding("A").link, "example.com");
    EXPECT_FALSE(s.binding("A").appURL);
    EXPECT_FALSE(s.binding("A").keys);
    EXPECT_EQ(s.binding("B").keys, (KeyCombo{20, 0x120000, "⇧⌘3"}));
    EXPECT_EQ(s.binding("B").shortcutName, "x");
    EXPECT_EQ(s.binding("Z").appURL, "file:///usr/share/applications/firefox-esr.desktop");
    // No "C" stored: the fallback, not the default calendar.
    EXPECT_EQ(s.binding("C"), GestureSettings::fallbackBinding());
    EXPECT_EQ(s.activeCount(), 2);  // A and Z; B is off, unbound letters have no action
}

TEST_F(GestureSettingsTest, UnknownMembersAndNullOptionalsAreIgnored) {
    // The unknown members are a number at the top level and an array inside the binding, so they
    // are skipped whatever their type and depth.
    store(R"({"enabled":true,"modifier":"shift","version":3,"bindings":{"Q":{"enabled":true,)"
          R"("kind":"quitApp","shortcutName":"","link":"","appURL":null,"keys":null,"x":[1]}}})");
    GestureSettings s(storage, apps);
    EXPECT_EQ(s.modifier(), GestureModifier::shift);
    // Equality with a bare binding shows that a null appURL and null keys read the same as missing
    // ones.
    EXPECT_EQ(s.binding("Q"), binding(GestureActionKind::quitApp));
}

// Loading is all or nothing: one bad member in one binding discards the whole document, including
// the parts that would parse.
TEST_F(GestureSettingsTest, ADocumentWithAnyFaultFallsBackWhole) {
    // A complete, valid member list without its closing brace, so that a case can append one
    // faulty optional member to it. Inside this test the name hides the binding() helper.
    const QByteArray binding = R"("enabled":true,"kind":"mute","shortcutName":"","link":"")";
    // The wrapper says disabled and "control", both unlike the defaults. If the loader kept these
    // and dropped only the bad binding, expectDefaults() would fail.
    auto withBinding = [](const QByteArray& members) {
        return R"({"enabled":false,"modifier":"control","bindings":{"A":{)" + members + "}}}";
    };
    const struct {
        const char* name;
        QByteArray json;
    } cases[] = {
        {"unknown kind",
         withBinding(R"("enabled":true,"kind":"launch","shortcutName":"","link":"")")},
        {"capitalised modifier", R"({"enabled":false,"modifier":"Control","bindings":{}})"},
        {"missing link", withBinding(R"("enabled":true,"kind":"mute","shortcutName":"")")},
        {"missing shortcut name", withBinding(R"("enabled":true,"kind":"mute","link":"")")},
        {"missing binding enabled", withBinding(R"("kind":"mute","shortcutName":"","link":"")")},
        {"bad appURL", withBinding(binding + R"(,"appURL":"not a url")")},
        {"empty appURL", withBinding(binding + R"(,"appURL":"")")},
        {"appURL not text", withBinding(binding + R"(,"appURL":7)")},
        {"keys without display", withBinding(binding + R"(,"keys":{"keyCode":1,"modifiers":0})")},
        {"key code too large",
         withBinding(binding + R"(,"keys":{"keyCode":65536,"modifiers":0,"display":""})")},
        {"fractional key code",
         withBinding(binding + R"(,"keys":{"keyCode":1.5,"modifiers":0,"display":""})")},
        {"negative modifiers",
         withBinding(binding + R"(,"keys":{"keyCode":1,"modifiers":-1,"display":""})")},
        {"enabled as text",
         withBinding(R"("enabled":"true","kind":"mute","shortcutName":"","link":"")")},
        {"binding not an object", R"({"enabled":false,"modifier":"control","bindings":{"A":1}})"},
        {"missing modifier", R"({"enabled":false,"bindings":{}})"},
        {"missing enabled", R"({"modifier":"control","bindings":{}})"},
        {"missing bindings", R"({"enabled":false,"modifier":"control"})"},
        {"bindings as an array", R"({"enabled":false,"modifier":"control","bindings":[]})"},
        {"malformed JSON", R"({"enabled":false,"modifier":"control","bindings":{})"},
        {"an array", "[]"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        // Puts the case name into failure messages, which would otherwise all point at the same
        // lines.
        SCOPED_TRACE(c.name);
        // Overwrites the document of the previous case, so the cases do not affect each other.
        store(c.json);
        GestureSettings s(storage, apps);
        expectDefaults(s);
        EXPECT_EQ(stored(), c.json);  // left alone until the next change
    }
}

TEST_F(GestureSettingsTest, AValueThatIsNotDataCountsAsAbsent) {
    // The text itself is valid and would switch gestures off, so getting the defaults shows that
    // the value was refused for its type alone.
    storage.setValue("gestureSettings", QString::fromUtf8(kGood));
    GestureSettings s(storage, apps);
    expectDefaults(s);
}

TEST_F(GestureSettingsTest, EveryChangeIsAnnouncedAndSavedWhole) {
    GestureSettings s(storage, apps);
    QSignalSpy spy(&s, &GestureSettings::changed);

    // L has a default entry that is switched off, so this is a real change and must be announced.
    s.update("L", [](GestureBinding& b) { b.enabled = true; });
    EXPECT_EQ(spy.count(), 1);
    auto saved = GestureSettings::Snapshot::decode(stored());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->bindings, s.bindings());
    // Changing one letter writes all ten entries, so a later start no longer needs the defaults.
    EXPECT_EQ(saved->bindings.size(), 10u);
    EXPECT_TRUE(saved->bindings.at("L").enabled);

    s.setModifier(GestureModifier::command);
    s.setEnabled(false);
    // Letters are matched exactly: "q" becomes an entry of its own, apart from "Q".
    s.update("q", [](GestureBinding& b) { b.kind = GestureActionKind::lockScreen; });
    // One signal from L, then one each from the modifier, the switch and "q": 1 + 3 = 4.
    EXPECT_EQ(spy.count(), 4);
    // None of the texts held here contains a space, so a space could only come from the JSON
    // layout.
    EXPECT_FALSE(stored().contains(' '));  // compact

    GestureSettings reloaded(storage, apps);
    EXPECT_FALSE(reloaded.enabled());
    EXPECT_EQ(reloaded.modifier(), GestureModifier::command);
    EXPECT_EQ(reloaded.bindings(), s.bindings());  // the lower-case "q" entry included

    s.setBindings({});
    // An empty map is a valid stored choice. It must survive a restart and not bring the ten
    // defaults back.
    EXPECT_EQ(GestureSettings(storage, apps).bindings().size(), 0u);
    EXPECT_EQ(spy.count(), 5);
}

TEST_F(GestureSettingsTest, SettingWhatIsHeldSavesButAnnouncesNothing) {
    GestureSettings s(storage, apps);
    QSignalSpy spy(&s, &GestureSettings::changed);
    s.setEnabled(s.enabled());
    s.setModifier(s.modifier());
    // The callback changes nothing, so the binding compares equal afterwards and no signal is due.
    s.update("S", [](GestureBinding&) {});
    EXPECT_EQ(spy.count(), 0);
    // The store was empty before these calls, so a document that decodes shows that setting an
    // equal value still saves.
    ASSERT_TRUE(GestureSettings::Snapshot::decode(stored()));
    s.setBindings(s.bindings());
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(GestureSettingsTest, EncodingRoundTripsEveryField) {
    GestureSettings::Snapshot s{false, GestureModifier::shift, {}};
    // Fills the optional members and the texts, so a field forgotten by the encoder or decoder
    // breaks the comparison below.
    GestureBinding full = binding(GestureActionKind::runShortcut, false);
    // The %20 must come back as written, neither decoded nor escaped a second time.
    full.appURL = "file:///opt/My%20Apps/x.desktop";
    // Surrounding spaces and the newline are kept in storage. They are ignored only when names are
    // compared for conflicts.
    full.shortcutName = "  Résumé \n";
    full.link = "https://example.com/ä?q=1";
    // 0x1e0000 is the four modifier flags together: 0x100000 + 0x80000 + 0x40000 + 0x20000.
    full.keys = KeyCombo{123, 0x1e0000, "⌃⌥⇧⌘←"};
    s.bindings.emplace("K", full);
    // A key that is no letter is kept as well, and this binding covers the case with both optional
    // members unset.
    s.bindings.emplace("?", binding(GestureActionKind::toggleTrail));
    const auto back = GestureSettings::Snapshot::decode(s.encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->enabled, false);
    EXPECT_EQ(back->modifier, GestureModifier::shift);
    EXPECT_EQ(back->bindings, s.bindings);
    EXPECT_FALSE(s.encode().contains("null"));  // absent optionals are left out
}

TEST_F(GestureSettingsTest, ChangingTheKindKeepsTheOtherParameters) {
    GestureSettings s(storage, apps);
    // Only the kind changes, so the calendar URL stays in the binding unused and is there again
    // when the kind returns to "Open app".
    s.update("C", [](GestureBinding& b) { b.kind = GestureActionKind::pressKeys; });
    s.update("C", [](GestureBinding& b) { b.kind = GestureActionKind::openApp; });
    EXPECT_EQ(s.binding("C").appURL, kCalendar);
}

TEST_F(GestureSettingsTest, ConflictingLetter) {
    GestureSettings s(storage, apps);
    // Removes the defaults first. Otherwise the default mute on M, for one, would own an action
    // that the test assigns to X.
    s.setBindings({});
    auto shortcut = [](const char* name, bool enabled = true) {
        GestureBinding b = binding(GestureActionKind::runShortcut, enabled);
        b.shortcutName = name;
        return b;
    };
    s.update("R", [&](GestureBinding& b) { b = shortcut("Morning Routine"); });
    // Differs from R's name in case and outer whitespace and is switched off, yet it must still
    // count as the same shortcut.
    s.update("M", [&](GestureBinding& b) { b = shortcut(" morning routine\t", false); });
    s.update("X", [&](GestureBinding& b) { b = binding(GestureActionKind::mute); });

    // Case and surrounding spaces do not matter; switched off still counts; A to Z order wins.
    EXPECT_EQ(s.conflictingLetter(shortcut("MORNING ROUTINE "), "Z"), "M");
    // The letter passed in is left out of the search, so R does not conflict with itself and the
    // other owner, M, is reported.
    EXPECT_EQ(s.conflictingLetter(s.binding("R"), "R"), "M");
    EXPECT_EQ(s.conflictingLetter(s.binding("M"), "M"), "R");
    EXPECT_EQ(s.conflictingLetter(binding(GestureActionKind::mute), "A"), "X");
    // X is the only owner of mute and is left out, so nothing remains to conflict with.
    EXPECT_EQ(s.conflictingLetter(binding(GestureActionKind::mute), "X"), std::nullopt);
    // Nothing to do, nothing to conflict with: spaces-only names, no kind.
    s.update("S", [&](GestureBinding& b) { b = shortcut("   "); });
    // S holds a blank name too, but a name that is empty after trimming identifies no shortcut, so
    // two of them do not clash.
    EXPECT_EQ(s.conflictingLetter(shortcut(" "), "A"), std::nullopt);
    EXPECT_EQ(s.conflictingLetter(binding(GestureActionKind::none), "A"), std::nullopt);
    // Letters without an entry are never owners, even though their fallback does nothing too.
    EXPECT_EQ(s.conflictingLetter(binding(GestureActionKind::quitApp), "A"), std::nullopt);
}

TEST(GestureSettingsTipTest, TipsByExactLetter) {
    EXPECT_EQ(GestureSettings::tip("O"),
              "Start at the top and close the loop. An open loop reads as C.");
    // Both calls must agree. The next check uses D because equality alone would also hold if
    // neither letter had a tip.
    EXPECT_EQ(GestureSettings::tip("I"), GestureSettings::tip("L"));
    EXPECT_TRUE(GestureSettings::tip("D"));
    // The lookup is case-sensitive, and a letter without a tip gives nullopt, not an empty text.
    EXPECT_EQ(GestureSettings::tip("o"), std::nullopt);
    EXPECT_EQ(GestureSettings::tip("A"), std::nullopt);
}

}  // namespace
}  // namespace vantaro
