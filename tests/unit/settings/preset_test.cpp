// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "settings/preset.h"

#include <gtest/gtest.h>

#include <set>

namespace vantaro {
namespace {

// Checks the preset table from both ends: names and raw values convert back and forth, and a
// preset's three colours lead back to that preset. Colour lookup relies on the tolerance of
// colorsMatch, so presets must stay further apart than that on at least one tier. Cycling relies
// on the order of kAllPresets.
TEST(PresetTest, RawValuesAndDisplayNames) {
    const std::pair<Preset, const char*> names[] = {
        {Preset::neon, "Neon"},       {Preset::lime, "Lime"},          {Preset::blue, "Blue"},
        {Preset::pink, "Pink"},       {Preset::electric, "Electric"},  {Preset::emerald, "Emerald"},
        {Preset::orange, "Orange"},   {Preset::violet, "Violet"},      {Preset::prism, "Prism"},
        {Preset::dracula, "Dracula"}, {Preset::viceCity, "Vice City"},
    };
    for (auto [preset, name] : names) {
        EXPECT_EQ(displayName(preset), name);
        EXPECT_EQ(presetFromRawValue(rawValue(preset)), preset);
    }
    EXPECT_EQ(rawValue(Preset::viceCity), "viceCity");
    // Lookup takes the raw value, not the display name; unknown text gives nullopt instead of a
    // default preset.
    EXPECT_EQ(presetFromRawValue("Neon"), std::nullopt);
}

TEST(PresetTest, ColorsMatchStrictlyWithinOneHundredth) {
    const Rgba base{0.5, 0.5, 0.5, 1.0};
    EXPECT_TRUE(colorsMatch(base, {0.509, 0.491, 0.5, 1.0}));
    // The bound is exclusive: 0.009 off passes, 0.01 off fails, and a single channel out of range
    // is enough to fail.
    EXPECT_FALSE(colorsMatch(base, {0.5, 0.5, 0.51, 1.0}));
    EXPECT_FALSE(colorsMatch(base, {0.489, 0.5, 0.5, 1.0}));
    EXPECT_TRUE(colorsMatch(base, {0.5, 0.5, 0.5, 0.0}));  // alpha is not compared
}

TEST(PresetTest, EveryPresetMatchesOnlyItself) {
    std::set<Preset> seen;
    for (Preset p : kAllPresets) {
        const PresetColors c = colors(p);
        EXPECT_EQ(matchingPreset(c.outer, c.mid, c.inner), p) << rawValue(p);
        seen.insert(p);
    }
    // A duplicate in kAllPresets would pass the loop above unnoticed; the set's size exposes it.
    EXPECT_EQ(seen.size(), 11u);
}

TEST(PresetTest, SharedTiersAsDesigned) {
    for (Preset p : {Preset::electric, Preset::emerald, Preset::orange, Preset::violet}) {
        EXPECT_EQ(colors(p).mid, colors(p).inner) << rawValue(p);
    }
    EXPECT_EQ(colors(Preset::blue).mid, colors(Preset::neon).inner);
    EXPECT_EQ(colors(Preset::pink).mid, colors(Preset::neon).mid);
}

TEST(PresetTest, CyclingVisitsEveryPresetInOrderAndWraps) {
    Preset p = Preset::neon;
    for (size_t i = 1; i <= 11; ++i) {
        p = nextPreset(p);
        // The modulo covers the wrap: step 10 expects the last entry, step 11 expects index 0
        // again.
        EXPECT_EQ(p, kAllPresets[i % 11]);
    }
    EXPECT_EQ(p, Preset::neon);
    // With no current preset, cycling starts at neon.
    EXPECT_EQ(nextPreset(std::nullopt), Preset::neon);
    EXPECT_EQ(nextPreset(Preset::viceCity), Preset::neon);
}

TEST(PresetTest, CoreColors) {
    EXPECT_EQ(coreColor(Preset::neon), (Rgba{1, 1, 1, 1}));
    const Rgba dracula = coreColor(Preset::dracula);
    EXPECT_DOUBLE_EQ(dracula.g, 220.0 / 255.0);
    EXPECT_DOUBLE_EQ(dracula.b, 210.0 / 255.0);
}

}  // namespace
}  // namespace vantaro
