// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/trail_tab_view.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <cmath>

#include "settings/app_state.h"
#include "ui/accent_slider.h"
#include "ui/disclosure_button.h"
#include "ui/preset_chip.h"
#include "ui/slider_row.h"
#include "ui/switch_row.h"
#include "ui/toggle_switch.h"
#include "ui/trail_preview_block.h"

namespace vantaro {
namespace {

// Runs the trail tab on an in-memory store and a real AppState, and checks both directions between
// controls and settings. A control writes its setting immediately, while a change made in the
// state reaches the controls on the next turn of the event loop. Tests therefore call settle()
// before they read a control that has to follow the state. The tab is not shown, so visibility is
// asked relative to it.
class TrailTabViewTest : public ::testing::Test {
protected:
    // The views re-read the settings on the next turn of the event loop.
    static void settle() { QCoreApplication::processEvents(); }

    // Rows are found by their title. A missing one throws, which fails the test with the name
    // instead of returning a bad reference.
    SliderRow& slider(const QString& title) {
        for (SliderRow* row : tab.sliderRows()) {
            if (row->range().title == title) {
                return *row;
            }
        }
        throw std::runtime_error("no slider " + title.toStdString());
    }
    SwitchRow& switchRow(const QString& title) {
        for (SwitchRow* row : tab.switchRows()) {
            if (row->title() == title) {
                return *row;
            }
        }
        throw std::runtime_error("no switch " + title.toStdString());
    }
    // Uses the enum value as an index, so the chips must be listed in the order of the Preset
    // enum.
    PresetChip& chip(Preset preset) { return *tab.presetChips()[static_cast<size_t>(preset)]; }
    // Returns every checked chip rather than the first, so a test also notices two rings at once.
    std::vector<Preset> ringed() const {
        std::vector<Preset> result;
        for (PresetChip* c : tab.presetChips()) {
            if (c->isChecked()) {
                result.push_back(c->preset());
            }
        }
        return result;
    }

    // The order matters: the state is built on the store and the tab on both, and destruction runs
    // the other way round.
    MemorySettingsStore store;
    AppState state{store};
    TrailTabView tab{state, store};
};

TEST_F(TrailTabViewTest, SlidersSnapClampAndReadOut) {
    struct Case {
        const char* title;
        double raw;
        double stored;
        const char* readOut;
        // Names the getter to read back, so that one loop can check the settings of all the
        // sliders.
        double (AppState::*setting)() const;
    };
    // Values are rounded to the step and kept within the range. With a step of 0.05, Linger 1.234
    // is 24.68 steps, rounded to 25, or 1.25. Follow 0.99 would round to 1.0, but the range ends
    // at 0.9.
    const Case cases[] = {
        {"Width", 9.4, 9, "9px", &AppState::baseWidth},
        {"Width", 9.5, 10, "10px", &AppState::baseWidth},  // halves away from zero
        {"Width", 2, 4, "4px", &AppState::baseWidth},
        {"Width", 30, 16, "16px", &AppState::baseWidth},
        {"Length", 25.6, 26, "26", &AppState::trailLength},
        {"Length", 61, 60, "60", &AppState::trailLength},
        {"Glow", 4.2, 5, "5px", &AppState::glowSize},
        {"Linger", 0.62, 0.6, "0.60s", &AppState::linger},
        {"Linger", 1.234, 1.25, "1.25s", &AppState::linger},
        {"Linger", 0.01, 0.1, "0.10s", &AppState::linger},
        {"Linger", 5, 2.0, "2.00s", &AppState::linger},
        {"Taper", 0.5, 0.5, "50%", &AppState::taper},
        {"Taper", 0.56, 0.55, "55%", &AppState::taper},
        {"Taper", 0.97, 0.95, "95%", &AppState::taper},
        {"Taper", 0, 0.1, "10%", &AppState::taper},
        {"Follow", 0.35, 0.35, "0.35", &AppState::smoothness},
        {"Follow", 0.99, 0.9, "0.90", &AppState::smoothness},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + std::to_string(c.raw));
        SliderRow& row = slider(QString::fromLatin1(c.title));
        row.commit(c.raw);
        // Steps such as 0.05 have no exact binary form, so the stored value is compared with a
        // tiny tolerance.
        EXPECT_NEAR((state.*c.setting)(), c.stored, 1e-9);
        // Read without settle(): commit() has to update its own row straight away.
        EXPECT_EQ(row.readOutText(), QString::fromUtf8(c.readOut));
    }
}

TEST_F(TrailTabViewTest, LingerStoresOnlyMultiplesOfTheStepInRange) {
    SliderRow& row = slider(QStringLiteral("Linger"));
    // The increment is no multiple of 0.05, so the raw values fall at many places between steps.
    // The sweep starts below the minimum of 0.1 and ends above the maximum of 2.0, which covers
    // clamping at both ends.
    for (double raw = -0.3; raw < 2.5; raw += 0.0137) {
        row.commit(raw);
        const double steps = state.linger() / 0.05;
        // Dividing by the step must give a whole number, for example 1.25 / 0.05 = 25.
        EXPECT_NEAR(steps, std::round(steps), 1e-9) << raw;
        EXPECT_GE(state.linger(), 0.1 - 1e-12);
        EXPECT_LE(state.linger(), 2.0);
        EXPECT_EQ(row.readOutText(), QString::asprintf("%.2fs", state.linger()));
    }
}

TEST_F(TrailTabViewTest, DraggingTheSliderWritesTheSetting) {
    SliderRow& row = slider(QStringLiteral("Width"));
    AccentSlider& s = row.slider();
    // A fixed width makes the click positions below predictable: x = 100 is the middle of 200
    // pixels.
    s.resize(200, 20);
    // Range 4 to 16: the middle of the track is 10.
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(state.baseWidth(), 10);
    EXPECT_EQ(row.readOutText(), QStringLiteral("10px"));
    // The last pixel lies just short of the full width, so this also shows that the value snaps to
    // the end of the range.
    QTest::mouseClick(&s, Qt::LeftButton, {}, QPoint(199, 10));
    EXPECT_EQ(state.baseWidth(), 16);
}

TEST_F(TrailTabViewTest, SlidersFollowChangesMadeElsewhere) {
    state.setGlowSize(42);
    state.setTaper(0.3);
    settle();
    EXPECT_EQ(slider(QStringLiteral("Glow")).readOutText(), QStringLiteral("42px"));
    EXPECT_EQ(slider(QStringLiteral("Taper")).readOutText(), QStringLiteral("30%"));
    // Resetting must reach the rows just like a single change does; 28 is the default glow size.
    state.reset();
    settle();
    EXPECT_EQ(slider(QStringLiteral("Glow")).readOutText(), QStringLiteral("28px"));
}

TEST_F(TrailTabViewTest, ChipsRingAndCaptionNameTheCurrentPresetOnly) {
    // A new state starts with the Neon preset, before anything has been stored.
    EXPECT_EQ(ringed(), std::vector<Preset>{Preset::neon});
    EXPECT_EQ(tab.previewBlock().caption(), QStringLiteral("Neon"));

    // Changing one colour is enough for the colours to match no preset, so no chip is ringed and
    // the caption reads Custom.
    state.setColor(ColorTier::mid, QColor(10, 200, 10));
    settle();
    EXPECT_TRUE(ringed().empty());
    EXPECT_EQ(tab.previewBlock().caption(), QStringLiteral("Custom"));

    QTest::mouseClick(&chip(Preset::viceCity), Qt::LeftButton);
    // The click has already changed the state here; only the ring and the caption wait for
    // settle().
    EXPECT_EQ(state.currentPreset(), Preset::viceCity);
    settle();
    EXPECT_EQ(ringed(), std::vector<Preset>{Preset::viceCity});
    EXPECT_EQ(tab.previewBlock().caption(), QStringLiteral("Vice City"));

    QTest::mouseClick(&chip(Preset::dracula), Qt::LeftButton);
    settle();
    EXPECT_EQ(ringed(), std::vector<Preset>{Preset::dracula});

    // Clicking the current chip keeps it current and ringed.
    QTest::mouseClick(&chip(Preset::dracula), Qt::LeftButton);
    settle();
    EXPECT_EQ(ringed(), std::vector<Preset>{Preset::dracula});
}

TEST_F(TrailTabViewTest, ChipsAreNamedAndViceCityIsTwoColoured) {
    ASSERT_EQ(tab.presetChips().size(), 11u);
    EXPECT_EQ(chip(Preset::neon).toolTip(), QStringLiteral("Neon"));
    EXPECT_EQ(chip(Preset::viceCity).toolTip(), QStringLiteral("Vice City"));
    EXPECT_EQ(chip(Preset::viceCity).accessibleName(), QStringLiteral("Vice City"));

    // The centre of a two-colour gradient is halfway between outer and inner; a three-colour
    // one would show the mid colour there.
    PresetChip& vice = chip(Preset::viceCity);
    // Makes the chip 28 pixels square, so that pixel 14, 14 is its centre.
    vice.resize(28, 28);
    // grab() renders the widget into a pixmap even though it is not on screen.
    const QColor centre = vice.grab().toImage().pixelColor(14, 14);
    const PresetColors c = colors(Preset::viceCity);
    // Halfway between two colours is their average per channel. The tolerance of 0.08 leaves room
    // for rounding and for the pixel not being the exact middle.
    EXPECT_NEAR(centre.redF(), (c.outer.r + c.inner.r) / 2, 0.08);
    EXPECT_NEAR(centre.greenF(), (c.outer.g + c.inner.g) / 2, 0.08);
}

TEST_F(TrailTabViewTest, PreviewCaptionTurnsDarkInHighContrast) {
    EXPECT_EQ(tab.previewBlock().accessibleName(), QStringLiteral("Trail preview"));
    // White at 60 percent on the normal preview; in high contrast it becomes black at 55 percent.
    EXPECT_EQ(tab.previewBlock().captionColor(), QColor::fromRgbF(1, 1, 1, 0.6f));
    state.setHighContrast(true);
    settle();
    EXPECT_EQ(tab.previewBlock().captionColor(), QColor::fromRgbF(0, 0, 0, 0.55f));
}

TEST_F(TrailTabViewTest, MotionSectionCollapsesAndRemembersItsState) {
    EXPECT_FALSE(tab.isMotionExpanded());
    // The tab has no visible window, so the question is whether the rows would show if the tab
    // did.
    EXPECT_FALSE(tab.motionRows().isVisibleTo(&tab));
    EXPECT_EQ(tab.motionButton().accessibleName(), QStringLiteral("Show motion and effects"));

    QTest::mouseClick(&tab.motionButton(), Qt::LeftButton);
    // Compared with true rather than just tested, because an entry that is not there must not pass
    // for a stored value.
    EXPECT_EQ(store.readBool(QStringLiteral("motionExpanded")), true);
    EXPECT_TRUE(tab.motionRows().isVisibleTo(&tab));
    EXPECT_EQ(tab.motionButton().accessibleName(), QStringLiteral("Hide motion and effects"));

    // A second tab on the same store stands for opening the panel again: it has to start expanded
    // from the stored value alone.
    TrailTabView reopened(state, store);
    EXPECT_TRUE(reopened.isMotionExpanded());
    EXPECT_TRUE(reopened.motionRows().isVisibleTo(&reopened));

    QTest::mouseClick(&tab.motionButton(), Qt::LeftButton);
    // Collapsing stores an explicit false instead of leaving the earlier true behind.
    EXPECT_EQ(store.readBool(QStringLiteral("motionExpanded")), false);
    EXPECT_FALSE(tab.motionRows().isVisibleTo(&tab));
    EXPECT_FALSE(tab.motionButton().isExpanded());
}

TEST_F(TrailTabViewTest, SwitchRowsWriteAndFollowTheirSettings) {
    SwitchRow& sparks = switchRow(QStringLiteral("Sparks"));
    SwitchRow& contrast = switchRow(QStringLiteral("High contrast"));
    EXPECT_EQ(sparks.captionLabel(), nullptr);
    // Stops the test here if the caption is missing, since the next check dereferences it.
    ASSERT_NE(contrast.captionLabel(), nullptr);
    EXPECT_EQ(contrast.captionLabel()->text(),
              QStringLiteral("Richer colours on light backgrounds."));
    EXPECT_EQ(contrast.toggle().accessibleName(), QStringLiteral("High contrast"));

    EXPECT_TRUE(sparks.toggle().isChecked());
    QTest::mouseClick(&sparks.toggle(), Qt::LeftButton);
    // Sparks start switched on, so one click turns them off, and the setting changes without
    // settle().
    EXPECT_FALSE(state.sparks());

    // The opposite direction: the setting changes first, and the switch follows once events have
    // run.
    state.setHighContrast(true);
    settle();
    EXPECT_TRUE(contrast.toggle().isChecked());
}

}  // namespace
}  // namespace vantaro
