// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/compositor_trail.h"

#include <gtest/gtest.h>

#include "actions/gesture_settings.h"
#include "common/modifier_mask.h"
#include "gestures/gesture_controller.h"
#include "gestures/gesture_template_store.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "support/fake_compositor_trail_effect.h"
#include "support/fake_default_applications.h"
#include "support/fake_modifier_monitor.h"
#include "support/fake_pointer_query.h"

namespace vantaro {
namespace {

struct Bench {
    FakeCompositorTrailEffect effect;
    MemorySettingsStore defaults;
    AppState state{defaults};
    FakeDefaultApplications defaultApplications;
    GestureSettings gestures{defaults, defaultApplications};
    FakePointerQuery pointer;
    FakeModifierMonitor modifiers;
    GestureTemplateStore handwriting{QString()};
    GestureController controller{pointer, modifiers, handwriting,
                                 [](const GestureBinding&, AppState&) {}, [] { return 0.0; }};
    CompositorTrail trail{{effect, state, gestures, controller},
                          [] { return QRectF(0, 0, 800, 600); }};
};

// The effect hears every setting once, then only what changed, and all of it again once it has
// been loaded afresh.
TEST(CompositorTrailTest, TheEffectIsToldWhatChangedAndEverythingAfterAReload) {
    Bench b;
    b.gestures.setModifier(GestureModifier::option);
    b.trail.sendSettings();
    EXPECT_EQ(b.effect.orders,
              QStringList({"style", "enabled on",
                           QStringLiteral("modifier %1").arg(ModifierMask::option)}));
    EXPECT_EQ(std::get<double>(b.effect.style.at("baseWidth")), b.state.baseWidth());

    b.effect.orders.clear();
    b.state.setGestureStrokeActive(true);  // nothing the effect draws with
    EXPECT_EQ(b.effect.orders, QStringList());
    b.state.setBaseWidth(b.state.baseWidth() + 2);
    b.state.setEnabled(false);
    b.gestures.setEnabled(false);
    EXPECT_EQ(b.effect.orders, QStringList({"style", "enabled off", "modifier 0"}));
    EXPECT_EQ(std::get<double>(b.effect.style.at("baseWidth")), b.state.baseWidth());

    // A screenshot hides the trail, and it comes back after.
    b.state.setEnabled(true);
    b.effect.orders.clear();
    b.state.setOverlayHidden(true);
    b.state.setOverlayHidden(false);
    EXPECT_EQ(b.effect.orders, QStringList({"enabled off", "enabled on"}));

    b.state.setEnabled(false);
    b.effect.orders.clear();
    emit b.effect.ready();
    EXPECT_EQ(b.effect.orders, QStringList({"style", "enabled off", "modifier 0"}));
}

// A stroke under way marks the settings only when drawn with the chosen modifier; any report
// of a finished stroke clears the mark.
TEST(CompositorTrailTest, OnlyTheChosenModifiersStrokeIsUnderWay) {
    Bench b;
    b.gestures.setModifier(GestureModifier::option);
    emit b.effect.strokeUnderWay(ModifierMask::command);
    EXPECT_FALSE(b.state.gestureStrokeActive());
    emit b.effect.strokeUnderWay(ModifierMask::option);
    EXPECT_TRUE(b.state.gestureStrokeActive());
    emit b.effect.strokeFinished(ModifierMask::command, {{{10, 10}, 0.0}, {{90, 10}, 0.5}});
    EXPECT_FALSE(b.state.gestureStrokeActive());
}

// An effect the compositor cannot run leaves a notice saying why in the settings, which goes
// once the effect reports itself loaded; one that runs, or was only switched off, leaves none.
TEST(CompositorTrailTest, WhatTheEffectCannotDoIsSaidSoUntilItIsLoaded) {
    using Availability = CompositorTrailEffect::Availability;
    const struct {
        Availability availability;
        const char* says;  // null: no notice
    } cases[] = {
        {Availability::running, nullptr},
        {Availability::switchedOn, nullptr},
        {Availability::missing, "Install Vantaro’s package"},
        {Availability::refused, "built for another version of KWin"},
        {Availability::unanswered, "Desktop Effects"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.availability));
        Bench b;
        b.effect.availability = c.availability;
        b.trail.checkEffect();
        const QString notice = b.state.trailNotice();
        EXPECT_EQ(notice, CompositorTrail::effectNotice(c.availability));
        if (!c.says) {
            EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
            continue;
        }
        EXPECT_TRUE(notice.contains(QString::fromUtf8(c.says))) << notice.toStdString();
        emit b.effect.ready();
        EXPECT_TRUE(notice.contains(QStringLiteral("no trail and no letter gestures")));
        EXPECT_TRUE(b.state.trailNotice().isEmpty());
    }
}

}  // namespace
}  // namespace vantaro
