// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "settings_message.h"

#include <gtest/gtest.h>

#include <QDBusVariant>
#include <QStringList>
#include <cmath>
#include <limits>

namespace vantaro {
namespace {

// Integers of either sign type come out as double, and a value wrapped once in a QDBusVariant is
// unwrapped. A second wrapping is not followed, and NaN, infinities, byte arrays, lists and
// invalid variants are dropped: thirteen entries go in and seven come out.
TEST(SettingsMessageTest, TakesFlagsNumbersAndTextsAndLeavesTheRestOut) {
    const QVariantMap map{
        {"sparks", true},
        {"linger", 0.5},
        {"trailLength", 40},
        {"baseWidth", 7u},
        {"preset", QStringLiteral("neon")},
        {"glowSize", QVariant::fromValue(QDBusVariant(12.0))},
        {"core", QVariant::fromValue(QDBusVariant(QStringLiteral("#ffffffff")))},
        {"bytes", QByteArray("abc")},
        {"list", QStringList{"a"}},
        {"nested", QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1.0))))},
        {"nan", std::numeric_limits<double>::quiet_NaN()},
        {"inf", std::numeric_limits<double>::infinity()},
        {"empty", QVariant()},
    };
    const CompositorTrailSettings::Values values = SettingsMessage::values(map);
    const CompositorTrailSettings::Values expected{{"sparks", true},
                                                   {"linger", 0.5},
                                                   {"trailLength", 40.0},
                                                   {"baseWidth", 7.0},
                                                   {"preset", std::string("neon")},
                                                   {"glowSize", 12.0},
                                                   {"core", std::string("#ffffffff")}};
    // Comparing the whole map also catches an entry that should have been left out, not just a
    // wrong value.
    EXPECT_EQ(values, expected);
}

TEST(SettingsMessageTest, AStyleTheEffectCannotReadLeavesTheLastOne) {
    CompositorTrailSettings settings;
    // Two valid settings go in first, so that a hostile linger or core would have something
    // visible to overwrite.
    settings.apply(SettingsMessage::values({{"linger", 2.0}, {"core", "#102030ff"}}));
    const CompositorTrailSettings before = settings;
    // The entries fail at different stages. The byte array and the list never get through
    // values(), while the texts and the finite numbers, however large, are of kinds it passes on,
    // so apply() has to refuse those itself.
    const QVariantMap hostile{{"linger", "long"},       {"core", "#zzzzzzzz"},
                              {"baseWidth", -1e308},    {"smoothness", 1e9},
                              {"preset", QByteArray()}, {"trailLength", QVariantList{1, 2}}};
    EXPECT_EQ(settings.apply(SettingsMessage::values(hostile)), 0);
    EXPECT_EQ(settings.values(), before.values());
}

}  // namespace
}  // namespace vantaro
