// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/trail_style.h"

#include <gtest/gtest.h>

#include "settings/app_state.h"
#include "trail/make_trail_style.h"

namespace vantaro {
namespace {

// Checks how makeTrailStyle turns an AppState into a TrailStyle: with untouched settings, after a
// preset, and after its setters have run. The settings live in a fresh in-memory store per test,
// so nothing carries over. A style is a snapshot, so a test makes a new one after changing the
// state.
TEST(TrailStyleTest, DefaultsGiveNeon) {
    MemorySettingsStore store;
    AppState state(store);
    const TrailStyle style = makeTrailStyle(state);
    EXPECT_EQ(style.preset, Preset::neon);
    EXPECT_DOUBLE_EQ(style.coreWidthFraction, 0.25);
    EXPECT_EQ(style.maxDistance, 300.0);
    EXPECT_EQ(style.core, AppState::Defaults::core);
    EXPECT_EQ(style.inner, AppState::Defaults::inner);
    EXPECT_EQ(style.mid, AppState::Defaults::mid);
    EXPECT_EQ(style.outer, AppState::Defaults::outer);
    EXPECT_DOUBLE_EQ(style.baseWidth, 6.0);
    EXPECT_DOUBLE_EQ(style.glowSize, 28.0);
    EXPECT_DOUBLE_EQ(style.taper, 0.85);
    EXPECT_FALSE(style.highContrast);
}

TEST(TrailStyleTest, LengthCapNeverBelow96) {
    EXPECT_DOUBLE_EQ(TrailStyle::lengthCap(5), 96);
    // 60 gives 720, which is 12 per unit; at that rate 5 would give only 60, so the floor of 96
    // applies to it.
    EXPECT_DOUBLE_EQ(TrailStyle::lengthCap(60), 720);
}

TEST(TrailStyleTest, DraculaWidensTheCoreUntilColoursLeaveIt) {
    MemorySettingsStore store;
    AppState state(store);
    state.applyPreset(Preset::dracula);
    TrailStyle style = makeTrailStyle(state);
    EXPECT_EQ(style.preset, Preset::dracula);
    EXPECT_DOUBLE_EQ(style.coreWidthFraction, 0.35);

    // One colour set by hand is enough to leave the preset, and the wider core of 0.35 goes with
    // it.
    state.setColor(ColorTier::mid, QColor(10, 200, 10));
    style = makeTrailStyle(state);
    EXPECT_FALSE(style.preset);
    EXPECT_DOUBLE_EQ(style.coreWidthFraction, 0.25);
}

TEST(TrailStyleTest, EachSettingReachesTheNextSnapshot) {
    MemorySettingsStore store;
    AppState state(store);
    state.setBaseWidth(20);
    state.setGlowSize(9);
    state.setTaper(0.4);
    state.setHighContrast(true);
    // The shortest case above: it gives 96, which cannot be mistaken for the default of 300.
    state.setTrailLength(5);
    state.setColor(ColorTier::core, QColor(255, 0, 0));
    state.setColor(ColorTier::inner, QColor(0, 255, 0));
    state.setColor(ColorTier::mid, QColor(0, 0, 255));
    state.setColor(ColorTier::outer, QColor(255, 255, 0));
    const TrailStyle style = makeTrailStyle(state);
    EXPECT_DOUBLE_EQ(style.baseWidth, 20);
    EXPECT_DOUBLE_EQ(style.glowSize, 9);
    EXPECT_DOUBLE_EQ(style.taper, 0.4);
    EXPECT_TRUE(style.highContrast);
    EXPECT_EQ(style.maxDistance, TrailStyle::lengthCap(5));
    // QColor channels of 0 to 255 arrive as 0 to 1, with full alpha.
    EXPECT_EQ(style.core, (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(style.inner, (Rgba{0, 1, 0, 1}));
    EXPECT_EQ(style.mid, (Rgba{0, 0, 1, 1}));
    EXPECT_EQ(style.outer, (Rgba{1, 1, 0, 1}));
}

}  // namespace
}  // namespace vantaro
