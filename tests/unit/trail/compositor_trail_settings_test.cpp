// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/compositor_trail_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace vantaro {
namespace {

using Values = CompositorTrailSettings::Values;

// Checks how trail settings travel as named values: apply() takes them in, tests each for kind and
// range and returns how many it accepted, and values() gives them out again. What was accepted
// lands in the style and in the motion fields, which motion() hands on together with the caller's
// stroke flag.
TEST(CompositorTrailSettingsTest, ReadsEveryValueTheProgramSends) {
    CompositorTrailSettings s;
    const Values values = {{"baseWidth", 8.0},     {"glowSize", 30.0},     {"taper", 0.5},
                           {"trailLength", 40.0},  {"linger", 0.6},        {"smoothness", 0.3},
                           {"sparks", true},       {"highContrast", true}, {"core", "#ffffffff"},
                           {"inner", "#0080FF80"}, {"mid", "#00ff00ff"},   {"outer", "#ff000000"},
                           {"preset", "dracula"}};
    EXPECT_EQ(s.apply(values), int(values.size()));
    EXPECT_EQ(s.style.baseWidth, 8);
    EXPECT_EQ(s.style.glowSize, 30);
    EXPECT_EQ(s.style.taper, 0.5);
    EXPECT_TRUE(s.style.highContrast);
    // Digits run red, green, blue, alpha in either case: in #0080FF80 the pairs give 0, 128 / 255,
    // 1 and 128 / 255.
    EXPECT_EQ(s.style.inner, (Rgba{0, 128 / 255.0, 1, 128 / 255.0}));
    EXPECT_EQ(s.style.outer, (Rgba{1, 0, 0, 0}));
    EXPECT_EQ(s.style.preset, Preset::dracula);
    // This fraction and maxDistance below have no name of their own among the values; apply() has
    // to derive them from the preset and the trail length.
    EXPECT_EQ(s.style.coreWidthFraction, TrailStyle::coreWidthFractionFor(Preset::dracula));
    EXPECT_EQ(s.style.maxDistance, TrailStyle::lengthCap(40));
    const TrailMotion::Settings m = s.motion(true);
    EXPECT_EQ(m.smoothness, 0.3);
    EXPECT_EQ(m.linger, 0.6);
    EXPECT_EQ(m.trailLength, 40);
    EXPECT_TRUE(m.sparks);
    EXPECT_TRUE(m.strokeActive);

    // An empty preset name is the custom colours.
    EXPECT_EQ(s.apply({{"preset", ""}}), 1);
    EXPECT_FALSE(s.style.preset);
}

TEST(CompositorTrailSettingsTest, UnreadableValuesAreLeftOutAndTheOldOnesStay) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::string name;
        CompositorTrailSettings::Value value;
    };
    // Numbers must be finite and in range, and kinds are not converted: the string "8" is no width
    // and 1.0 is no switch. A colour needs the # and exactly eight hex digits, so six, nine or a
    // "g" fail.
    for (const Case& c :
         {Case{"baseWidth", nan}, Case{"baseWidth", inf}, Case{"baseWidth", 0.0},
          Case{"baseWidth", 1e9}, Case{"baseWidth", "8"}, Case{"baseWidth", true},
          Case{"taper", -0.1}, Case{"linger", 0.0}, Case{"smoothness", 2.0}, Case{"sparks", 1.0},
          Case{"inner", "#0080ff"}, Case{"inner", "0080ff80"}, Case{"inner", "#0080fg80"},
          Case{"inner", "#0080ff800"}, Case{"inner", 1.0}, Case{"preset", "neonn"},
          Case{"preset", 3.0}, Case{"unknown", 1.0}}) {
        CompositorTrailSettings s;
        // Known values go in first, so an entry that is refused but still resets its field would
        // show up below.
        s.apply({{"baseWidth", 6.0}, {"inner", "#112233ff"}, {"preset", "lime"}});
        const CompositorTrailSettings before = s;
        EXPECT_EQ(s.apply({{c.name, c.value}}), 0) << c.name;
        EXPECT_EQ(s.style.baseWidth, before.style.baseWidth) << c.name;
        EXPECT_EQ(s.style.taper, before.style.taper) << c.name;
        EXPECT_EQ(s.linger, before.linger) << c.name;
        EXPECT_EQ(s.smoothness, before.smoothness) << c.name;
        EXPECT_EQ(s.sparks, before.sparks) << c.name;
        EXPECT_EQ(s.style.inner, before.style.inner) << c.name;
        EXPECT_EQ(s.style.preset, Preset::lime) << c.name;
    }
}

// What the program sends is what the effect reads back: every name, in its range and kind.
TEST(CompositorTrailSettingsTest, SentValuesReadBackTheSame) {
    for (const std::optional<Preset> preset :
         {std::optional<Preset>(Preset::dracula), std::optional<Preset>()}) {
        // Fields are set directly, not through apply(), so the derived ones are not refreshed here
        // and are not compared below.
        CompositorTrailSettings sent;
        sent.style.baseWidth = 12;
        sent.style.glowSize = 40;
        sent.style.taper = 0.4;
        sent.style.highContrast = true;
        sent.style.core = {1, 1, 1, 1};
        // Channels are whole 255ths because two hex digits hold no finer step; 0.5 would be 127.5
        // and could not come back equal.
        sent.style.inner = {0, 128 / 255.0, 1, 128 / 255.0};
        sent.style.mid = {0, 1, 0, 1};
        sent.style.outer = {1, 0, 0, 0};
        sent.style.preset = preset;
        sent.trailLength = 50;
        sent.linger = 0.7;
        sent.smoothness = 0.2;
        sent.sparks = true;
        const Values values = sent.values();
        CompositorTrailSettings read;
        EXPECT_EQ(read.apply(values), int(values.size()));
        EXPECT_EQ(read.values(), values);
        EXPECT_EQ(read.style.inner, sent.style.inner);
        EXPECT_EQ(read.style.outer, sent.style.outer);
        EXPECT_EQ(read.style.preset, preset);
        EXPECT_EQ(read.style.highContrast, true);
        EXPECT_EQ(read.motion(false).trailLength, 50);
    }
}

}  // namespace
}  // namespace vantaro
