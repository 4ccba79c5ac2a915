// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/shell_trail.h"

#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "common/media_clock.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "support/fake_pointer_motion_watcher.h"
#include "support/fake_pointer_query.h"
#include "support/fake_screen_list.h"

namespace vantaro {
namespace {

// What the compositor was shown: per call, the parts, whether they drew anything and whether a
// flash came with one.
struct RecordingCanvas final : TrailCanvas {
    struct Shown {
        size_t parts = 0;
        bool drawing = false;
        bool flash = false;
    };
    void show(std::span<const Part> parts) override {
        Shown s{parts.size()};
        for (const Part& part : parts) {
            s.drawing = s.drawing || (part.draws && !part.draws->draws().empty());
            s.flash = s.flash || (part.flash && !part.flash->isNull());
        }
        shown.push_back(s);
    }
    std::vector<Shown> shown;
};

// One 1280 x 800 screen, the trail on, no sparks (they would outlive the trail a little).
struct ShellTrailFixture {
    ShellTrailFixture() : state(store) {
        state.setSparks(false);
        ScreenInfo screen;
        screen.frame = QRectF(0, 0, 1280, 800);
        screen.geometry = QRect(0, 0, 1280, 800);
        screens.setScreens({screen});
        trail.start();
    }
    void moveTo(double x, double y) {
        pointer.snapshot.location = {x, y};
        motion.simulateMotion();
    }
    // Waits until the trail runs no frames.
    bool waitUntilIdle() {
        return QTest::qWaitFor([this] { return !trail.isRunning(); }, 10000);
    }

    MemorySettingsStore store;
    AppState state;
    FakePointerQuery pointer;
    FakePointerMotionWatcher motion;
    FakeScreenList screens;
    RecordingCanvas canvas;
    ShellTrail trail{state, pointer, motion, screens, canvas, [](const ScreenInfo& s) {
                         TrailCanvas::Part part;
                         part.clip = s.geometry;
                         return part;
                     }};
};

// Each position is drawn at once; once the trail has faded the canvas is cleared once, and then
// nothing runs or is sent until the pointer moves again.
TEST(ShellTrailTest, MovesDrawAtOnceAndAFadedTrailIsClearedOnceThenNothingRuns) {
    ShellTrailFixture f;
    f.moveTo(100, 100);
    for (int k = 1; k <= 5; ++k) {
        const size_t before = f.canvas.shown.size();
        f.moveTo(100 + 20 * k, 100);
        ASSERT_EQ(f.canvas.shown.size(), before + 1) << "a position drawn at once";
        EXPECT_TRUE(f.canvas.shown.back().drawing);
    }
    ASSERT_TRUE(f.waitUntilIdle()) << "the trail did not fade";
    ASSERT_FALSE(f.canvas.shown.empty());
    EXPECT_EQ(f.canvas.shown.back().parts, 0u) << "the last frame clears";
    const size_t cleared = f.canvas.shown.size();
    EXPECT_TRUE(f.canvas.shown[cleared - 2].drawing);
    const std::int64_t frames = f.trail.framesRun();
    QTest::qWait(300);
    EXPECT_EQ(f.canvas.shown.size(), cleared);
    EXPECT_EQ(f.trail.framesRun(), frames);
}

// Turned off, hidden or without screens the trail clears what it showed and sends no more.
TEST(ShellTrailTest, OffOrHiddenTheTrailIsClearedAndPositionsDrawNothing) {
    struct Case {
        const char* name;
        void (*turnOff)(ShellTrailFixture&);
    };
    const Case cases[] = {
        {"off", [](ShellTrailFixture& f) { f.state.setEnabled(false); }},
        {"hidden", [](ShellTrailFixture& f) { f.state.setOverlayHidden(true); }},
        {"no screens", [](ShellTrailFixture& f) { f.screens.setScreens({}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellTrailFixture f;
        f.moveTo(100, 100);
        f.moveTo(200, 120);
        ASSERT_TRUE(f.canvas.shown.back().drawing);
        c.turnOff(f);
        ASSERT_FALSE(f.canvas.shown.empty());
        EXPECT_EQ(f.canvas.shown.back().parts, 0u);
        EXPECT_FALSE(f.trail.isRunning());
        const size_t after = f.canvas.shown.size();
        f.moveTo(300, 140);
        EXPECT_EQ(f.canvas.shown.size(), after);
    }
}

// A recognised letter's flash runs frames with the pointer at rest, each with the flash, until it
// has gone; then the canvas is cleared.
TEST(ShellTrailTest, AFlashAloneRunsFramesUntilItHasGone) {
    ShellTrailFixture f;
    f.state.setGestureFlash(GestureFlash{"P", {640, 400}, mediaTime()});
    ASSERT_FALSE(f.canvas.shown.empty()) << "the flash is drawn at once";
    EXPECT_TRUE(f.canvas.shown.front().flash);
    EXPECT_TRUE(f.trail.isRunning());
    ASSERT_TRUE(f.waitUntilIdle()) << "the flash did not end";
    EXPECT_GT(f.canvas.shown.size(), 10u);
    EXPECT_EQ(f.canvas.shown.back().parts, 0u);
    EXPECT_TRUE(f.canvas.shown[f.canvas.shown.size() - 2].flash);
}

}  // namespace
}  // namespace vantaro
