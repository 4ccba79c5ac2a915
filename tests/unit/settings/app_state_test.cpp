// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "settings/app_state.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <functional>

namespace vantaro {
namespace {

// Each test gets a store of its own, held in memory. AppState works on that store by reference, so
// a second AppState built over it stands for the next start of the program: what it reads can only
// have come through the store. The store is a member and so outlives every state a test body
// creates.
class AppStateTest : public ::testing::Test {
protected:
    MemorySettingsStore store;
};

// One 16-bit step is 1/65535, about 0.000015, so the tolerance of 1e-4 allows for rounding but not
// for a visibly different color. Alpha is compared exactly.
void expectColor(const Rgba& actual, const Rgba& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4);  // QColor keeps 16 bits a channel
    EXPECT_NEAR(actual.g, expected.g, 1e-4);
    EXPECT_NEAR(actual.b, expected.b, 1e-4);
    EXPECT_EQ(actual.a, 1.0);
}

// Covers settings that are persisted, not the live flags, which is why the reset test can call it
// while those flags are still set. The numbers are written out here, so changing a default makes
// this fail. The colors can be compared exactly because defaults do not pass through QColor.
void expectDefaults(const AppState& s) {
    EXPECT_TRUE(s.enabled());
    EXPECT_EQ(s.trailLength(), 25.0);
    EXPECT_EQ(s.linger(), 0.4);
    EXPECT_EQ(s.baseWidth(), 6.0);
    EXPECT_EQ(s.glowSize(), 28.0);
    EXPECT_EQ(s.taper(), 0.85);
    EXPECT_EQ(s.smoothness(), 0.45);
    EXPECT_TRUE(s.sparks());
    EXPECT_FALSE(s.highContrast());
    EXPECT_EQ(s.coreColor(), (Rgba{1, 1, 1, 1}));
    EXPECT_EQ(s.innerColor(), (Rgba{0.219608, 0.741176, 0.972549, 1}));
    EXPECT_EQ(s.midColor(), (Rgba{0.92549, 0.282353, 0.6, 1}));
    EXPECT_EQ(s.outerColor(), (Rgba{0.658824, 0.333333, 0.968627, 1}));
    EXPECT_EQ(s.currentPreset(), Preset::neon);
}

// Defaults are supplied when a value is read and are not copied into the store, so building a
// state and reading from it must leave the store empty.
TEST_F(AppStateTest, FreshStoreReadsDefaultsAndWritesNothing) {
    AppState state(store);
    expectDefaults(state);
    EXPECT_FALSE(state.toggleShortcutAvailable());
    EXPECT_FALSE(state.gestureStrokeActive());
    EXPECT_FALSE(state.gestureFlash().has_value());
    EXPECT_FALSE(state.overlayHidden());
    EXPECT_TRUE(store.isEmpty());
}

TEST_F(AppStateTest, WritesAreStoredAtOnceAndReadBack) {
    {
        // This state is gone before anything is read back, so values kept only in the object would
        // be lost.
        AppState state(store);
        state.setEnabled(false);
        state.setTrailLength(40);
        state.setLinger(1.25);
        state.setSparks(false);
        state.setHighContrast(true);
        state.setColor(ColorTier::mid, QColor::fromRgbF(0.25f, 0.5f, 0.75f));
    }
    // The stored key is not the setter's name: setEnabled writes trailEnabled. Changing a key
    // would make settings already saved read as defaults.
    EXPECT_EQ(store.value("trailEnabled").toBool(), false);
    EXPECT_EQ(store.value("trailLength").toDouble(), 40.0);
    AppState again(store);
    EXPECT_FALSE(again.enabled());
    EXPECT_EQ(again.linger(), 1.25);
    EXPECT_FALSE(again.sparks());
    EXPECT_TRUE(again.highContrast());
    expectColor(again.midColor(), {0.25, 0.5, 0.75, 1});
    // Only mid was changed. Inner and outer still match neon, but one differing color is enough
    // for no preset to be current.
    EXPECT_EQ(again.currentPreset(), std::nullopt);
}

// Each bad entry is replaced on its own. Qt converts the texts "nan" and "inf" to numbers without
// an error, so a successful conversion is not enough and the result must also be finite.
TEST_F(AppStateTest, WrongTypesAndNonFiniteNumbersReadAsDefaults) {
    store.setValue("trailLength", QStringLiteral("abc"));
    store.setValue("baseWidth", QStringLiteral("nan"));
    store.setValue("glowSize", QStringLiteral("inf"));
    store.setValue("trailEnabled", QStringLiteral("maybe"));
    store.setValue("sparks", 3.5);
    store.setValue("coreR", QStringLiteral(""));
    AppState state(store);
    expectDefaults(state);
    EXPECT_EQ(store.value("trailLength").toString(), QStringLiteral("abc"));  // left untouched
}

TEST_F(AppStateTest, OtherColorSpacesAreConvertedAndInvalidColorsStoreWhite) {
    AppState state(store);
    state.setColor(ColorTier::inner, QColor::fromHsvF(0.0f, 1.0f, 1.0f));  // pure red in HSV
    expectColor(state.innerColor(), {1, 0, 0, 1});
    EXPECT_NEAR(store.value("innerR").toDouble(), 1.0, 1e-6);
    // A default QColor is invalid, yet its channels read as black. White therefore has to be
    // chosen explicitly, and it replaces the red stored just before.
    state.setColor(ColorTier::inner, QColor());
    EXPECT_EQ(state.innerColor(), (Rgba{1, 1, 1, 1}));
}

// The rows share one state and depend on their order: a "same" row repeats the value set by the
// row before it. Setting no toggle shortcut counts as a change because a fresh state has a default
// one. A preset or a reset changes several values but is still announced once.
TEST_F(AppStateTest, SignalCounts) {
    AppState state(store);
    QSignalSpy spy(&state, &AppState::changed);
    struct Case {
        const char* what;
        std::function<void()> change;
        int expected;
    };
    // One announcement per call that changed anything; none for a value already held.
    const Case cases[] = {
        {"midColor", [&] { state.setColor(ColorTier::mid, Qt::red); }, 1},
        {"same midColor", [&] { state.setColor(ColorTier::mid, Qt::red); }, 0},
        {"applyPreset", [&] { state.applyPreset(Preset::lime); }, 1},
        {"same preset", [&] { state.applyPreset(Preset::lime); }, 0},
        {"trailLength", [&] { state.setTrailLength(3); }, 1},
        {"same trailLength", [&] { state.setTrailLength(3); }, 0},
        {"enabled", [&] { state.setEnabled(false); }, 1},
        {"same enabled", [&] { state.setEnabled(false); }, 0},
        {"live flag", [&] { state.setGestureStrokeActive(true); }, 1},
        {"same live flag", [&] { state.setGestureStrokeActive(true); }, 0},
        {"flash",
         [&] {
             state.setGestureFlash(GestureFlash{"A", {1, 2}, 3.0});
         },
         1},
        {"toggle shortcut", [&] { state.setToggleShortcut(std::nullopt); }, 1},
        {"same toggle shortcut", [&] { state.setToggleShortcut(std::nullopt); }, 0},
        {"reset", [&] { state.reset(); }, 1},
        {"reset again", [&] { state.reset(); }, 0},
    };
    // Clearing the spy first makes the count belong to this call alone. It is read straight
    // afterwards, without running the event loop, so the signal must be emitted inside the setter.
    for (const Case& c : cases) {
        spy.clear();
        c.change();
        EXPECT_EQ(spy.count(), c.expected) << c.what;
    }
}

TEST_F(AppStateTest, SignalArrivesOnceTheNewValueIsVisibleAndSaved) {
    AppState state(store);
    // Neither -1 nor an invalid QVariant can pass for 50, so a signal that never comes fails the
    // test as well. The listener runs inside setTrailLength, which means the setter must update
    // both the value and the store before it emits.
    double seen = -1;
    QVariant saved;
    QObject::connect(&state, &AppState::changed, [&] {
        seen = state.trailLength();
        saved = store.value("trailLength");
    });
    state.setTrailLength(50);
    EXPECT_EQ(seen, 50.0);
    EXPECT_EQ(saved.toDouble(), 50.0);
}

TEST_F(AppStateTest, SettingTheHeldValueStillSavesIt) {
    AppState state(store);
    ASSERT_FALSE(store.value("baseWidth").isValid());
    // An equal value may suppress the signal but not the write. Skipping both would leave the
    // store without an entry for a width that was set explicitly.
    state.setBaseWidth(AppState::Defaults::baseWidth);
    EXPECT_EQ(store.value("baseWidth").toDouble(), AppState::Defaults::baseWidth);
}

TEST_F(AppStateTest, ResetRestoresPersistedSettingsAndKeepsLiveFlags) {
    AppState state(store);
    state.applyPreset(Preset::dracula);
    state.setBaseWidth(12);
    state.setTaper(0);
    state.setEnabled(false);
    // These four start out false or absent, so each is moved away from its starting value;
    // otherwise a reset that cleared them would go unnoticed.
    state.setOverlayHidden(true);
    state.setToggleShortcutAvailable(true);
    state.setGestureStrokeActive(true);
    state.setGestureFlash(GestureFlash{"Z", {0, 0}, 1.0});
    state.reset();
    expectDefaults(state);
    EXPECT_TRUE(state.overlayHidden());
    EXPECT_TRUE(state.toggleShortcutAvailable());
    EXPECT_TRUE(state.gestureStrokeActive());
    EXPECT_TRUE(state.gestureFlash().has_value());
    // A second state shows that the reset reached the store and not just the values held by the
    // first one.
    AppState reread(store);
    expectDefaults(reread);
}

TEST_F(AppStateTest, TheToggleShortcutIsStoredAsAKeyCombination) {
    EXPECT_EQ(AppState(store).toggleShortcut(),
              (KeyCombo{17, 0xc0000, "Ctrl+Alt+T"}));  // the default, nothing written
    EXPECT_TRUE(store.isEmpty());
    {
        AppState state(store);
        state.setToggleShortcut(KeyCombo{16, 0x80000, "Alt+Y"});
    }
    EXPECT_EQ(AppState(store).toggleShortcut(), (KeyCombo{16, 0x80000, "Alt+Y"}));
    {
        AppState state(store);
        // No shortcut has to be stored as an empty text. Removing the entry would not do, since a
        // missing one reads as the default Ctrl+Alt+T.
        state.setToggleShortcut(std::nullopt);
    }
    EXPECT_EQ(store.value("toggleShortcut"), QString());
    EXPECT_EQ(AppState(store).toggleShortcut(), std::nullopt) << "empty means none";
    // In order: broken JSON, an array instead of an object, a negative key code, and an object
    // without modifiers. All of them give the default, not "none", so a damaged entry does not
    // switch the shortcut off.
    for (const char* unreadable : {"{", "[1]", R"({"keyCode":-1,"modifiers":0,"display":""})",
                                   R"({"keyCode":16,"display":"Y"})"}) {
        store.setValue("toggleShortcut", QString::fromUtf8(unreadable));
        EXPECT_EQ(AppState(store).toggleShortcut(), AppState::defaultToggleShortcut())
            << unreadable;
    }
}

// A stored bare key would be grabbed from every program: Return would never reach any of them.
TEST_F(AppStateTest, AStoredToggleKeyTheDialogWouldRefuseIsTheDefault) {
    struct Case {
        const char* stored;
        std::optional<KeyCombo> expected;
    };
    // Return is refused bare but accepted with Super, under the same key code 36, while F5 is
    // accepted bare. Shift alone does not make Tab acceptable. The JSON holds modifiers in
    // decimal: 1048576 is the 0x100000 expected in the last row.
    const Case cases[] = {
        {R"({"keyCode":36,"modifiers":0,"display":"Return"})", AppState::defaultToggleShortcut()},
        {R"({"keyCode":53,"modifiers":0,"display":"Esc"})", AppState::defaultToggleShortcut()},
        {R"({"keyCode":48,"modifiers":131072,"display":"Shift+Tab"})",
         AppState::defaultToggleShortcut()},
        {R"({"keyCode":96,"modifiers":0,"display":"F5"})", KeyCombo{96, 0, "F5"}},
        {R"({"keyCode":36,"modifiers":1048576,"display":"Super+Return"})",
         KeyCombo{36, 0x100000, "Super+Return"}},
    };
    for (const Case& c : cases) {
        // Written past the setter, so it is the check made on reading that is tested.
        store.setValue("toggleShortcut", QString::fromUtf8(c.stored));
        EXPECT_EQ(AppState(store).toggleShortcut(), c.expected) << c.stored;
    }
}

TEST_F(AppStateTest, CurrentPresetFollowsTheStoredColors) {
    AppState state(store);
    state.applyPreset(Preset::dracula);
    EXPECT_EQ(state.currentPreset(), Preset::dracula);
    state.setColor(ColorTier::core, Qt::blue);  // core is not compared
    EXPECT_EQ(state.currentPreset(), Preset::dracula);

    // Both colors below start from the preset's own mid, so the second has only its green off. A
    // channel may differ by 0.009 and still match, but not by 0.011; the 16-bit rounding is far
    // too small to blur that.
    const Rgba mid = colors(Preset::dracula).mid;
    state.setColor(ColorTier::mid,
                   QColor::fromRgbF(float(mid.r + 0.009), float(mid.g), float(mid.b)));
    EXPECT_EQ(state.currentPreset(), Preset::dracula);
    state.setColor(ColorTier::mid,
                   QColor::fromRgbF(float(mid.r), float(mid.g + 0.011), float(mid.b)));
    EXPECT_EQ(state.currentPreset(), std::nullopt);
    // With no current preset, the next one is neon, so cycling works from custom colors too.
    state.applyPreset(nextPreset(state.currentPreset()));
    EXPECT_EQ(state.currentPreset(), Preset::neon);
}

}  // namespace
}  // namespace vantaro
