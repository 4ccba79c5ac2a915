// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/trail_view.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/display_link.h"
#include "platform/pointer_motion_watcher.h"
#include "platform/pointer_query.h"
#include "settings/settings_store.h"
#include "support/fake_display_link.h"
#include "support/fake_overlay_window.h"
#include "support/fake_pointer_motion_watcher.h"
#include "support/fake_pointer_query.h"
#include "trail/letter_flash.h"
#include "trail/trail_timing.h"

namespace vantaro {
namespace {

TEST(TrailTimingTest, RefreshStrideKeepsFramesNearNinetyPerSecond) {
    struct Case {
        double period;
        std::int64_t stride;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : {Case{1.0 / 60, 1}, Case{1.0 / 90, 1}, Case{1.0 / 120, 2},
                          Case{1.0 / 144, 2}, Case{1.0 / 240, 3}, Case{1.0 / 30, 1}, Case{0, 1},
                          Case{-1.0 / 60, 1}, Case{inf, 1}, Case{std::nan(""), 1}}) {
        EXPECT_EQ(TrailTiming::refreshStride(c.period), c.stride) << c.period;
    }
}

class FixedSparkRandom final : public SparkRandom {
public:
    std::uint64_t next() override { return kMaximum / 2; }
};

// A view over an 800 x 600 point screen of `ratio` device pixels per point, on a clock the
// refreshes move on: what a frame draws does not depend on how fast the machine runs the test.
class TrailViewTest : public ::testing::Test {
protected:
    explicit TrailViewTest(double ratio = 1)
        : window(QRect(0, 0, int(800 * ratio), int(600 * ratio))),
          view(window, QRectF(0, 0, 800, 600), ratio, 60.0, state,
               TrailViewServices{pointer, motion, links, random, [this] { return now; }}) {
        view.start();
    }

    FakeDisplayLink& link() { return *links.links.back(); }
    // Plays one refresh, `period` seconds after the last one.
    void refresh(double period = 1.0 / 60) {
        now += period;
        link().refresh(period);
    }
    void movePointer(Point to) { pointer.snapshot.location = to; }
    // Refreshes until the loop stops by itself (the trail has faded), at most `seconds`.
    bool runUntilStopped(double seconds = 3) {
        for (double until = now + seconds; now < until;) {
            refresh();
            if (!view.displayLinkIsRunning())
                return true;
        }
        return false;
    }

    double now = 1000;  // the view's clock, in seconds

    MemorySettingsStore store;
    AppState state{store};
    // Where the pointer is when the view is made.
    FakePointerQuery pointer = [] {
        FakePointerQuery query;
        query.snapshot.location = {400, 300};
        return query;
    }();
    FakePointerMotionWatcher motion;
    FakeDisplayLinkFactory links;
    FixedSparkRandom random;
    FakeOverlayWindow window;
    TrailView view;
};

class TrailViewHighDpiTest : public TrailViewTest {
protected:
    TrailViewHighDpiTest() : TrailViewTest(2) {}
};

TEST_F(TrailViewTest, AStillPointerRunsFramesOnlyUntilTheTrailHasFaded) {
    ASSERT_EQ(links.links.size(), 1u);
    EXPECT_TRUE(view.displayLinkIsRunning());
    movePointer({500, 300});
    refresh();
    EXPECT_EQ(view.framesRun(), 1);
    EXPECT_TRUE(view.displayLinkIsRunning());
    ASSERT_TRUE(runUntilStopped());
    EXPECT_FALSE(link().running);
    const std::int64_t frames = view.framesRun();
    // Stopped: refreshes that still arrive and the idle poll run nothing.
    link().refresh(1.0 / 60);
    QTest::qWait(250);
    EXPECT_EQ(view.framesRun(), frames);
}

TEST_F(TrailViewTest, FastDisplaysSkipRefreshes) {
    // Far enough for the head to take many frames to catch up.
    movePointer({700, 300});
    for (int i = 0; i < 4; ++i)
        refresh(1.0 / 144);
    EXPECT_EQ(view.framesRun(), 2);
    for (int i = 0; i < 6; ++i)
        refresh(1.0 / 240);
    EXPECT_EQ(view.framesRun(), 4);
    for (int i = 0; i < 3; ++i)
        refresh(1.0 / 60);
    EXPECT_EQ(view.framesRun(), 7);
}

TEST_F(TrailViewTest, MotionAndTheIdlePollWakeTheLoopOnlyForRealMovement) {
    ASSERT_TRUE(runUntilStopped());
    movePointer({400.3, 300});
    motion.simulateMotion();
    EXPECT_FALSE(view.displayLinkIsRunning()) << "less than half a point is no movement";
    movePointer({420, 300});
    motion.simulateMotion();
    EXPECT_TRUE(view.displayLinkIsRunning());

    ASSERT_TRUE(runUntilStopped());
    // No motion event at all: the 0.1 s poll finds the movement.
    movePointer({300, 200});
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.displayLinkIsRunning(); }, 1000));
}

// Pointer motion is listened to only where it can wake the loop, so that the watcher rests while
// the trail runs or is off.
TEST_F(TrailViewTest, OnlyAStoppedLoopOfATrailThatIsOnListensForMotion) {
    EXPECT_FALSE(motion.isListenedTo()) << "the loop runs from the start";
    ASSERT_TRUE(runUntilStopped());
    EXPECT_TRUE(motion.isListenedTo());
    movePointer({420, 300});
    motion.simulateMotion();
    ASSERT_TRUE(view.displayLinkIsRunning());
    EXPECT_FALSE(motion.isListenedTo());
    state.setEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(motion.isListenedTo()) << "switched off";
    state.setEnabled(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(runUntilStopped());
    EXPECT_TRUE(motion.isListenedTo());
    view.stop();
    EXPECT_FALSE(motion.isListenedTo()) << "stopped for good";
}

TEST_F(TrailViewTest, APointerOnAnotherScreenNeverWakesThisOne) {
    ASSERT_TRUE(runUntilStopped());
    for (const Point p : {Point{900, 300}, Point{1200, 300}, Point{-5, 10}, Point{100, 600}}) {
        movePointer(p);
        motion.simulateMotion();
        EXPECT_FALSE(view.displayLinkIsRunning()) << p.x << "," << p.y;
    }
    // Coming back onto this screen is movement.
    movePointer({100, 100});
    motion.simulateMotion();
    EXPECT_TRUE(view.displayLinkIsRunning());
}

TEST_F(TrailViewTest, SwitchingTheTrailOffStopsTheLoopAndNothingWakesIt) {
    movePointer({600, 300});
    refresh();
    state.setEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.displayLinkIsRunning());
    movePointer({100, 100});
    motion.simulateMotion();
    QTest::qWait(250);
    EXPECT_FALSE(view.displayLinkIsRunning());
    state.setEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.displayLinkIsRunning());
}

TEST_F(TrailViewTest, AStoppedViewForgetsTheStateAndRunsNoMore) {
    view.stop();
    EXPECT_FALSE(view.displayLinkIsRunning());
    state.setEnabled(true);
    movePointer({100, 100});
    motion.simulateMotion();
    QTest::qWait(250);
    EXPECT_FALSE(view.displayLinkIsRunning());
    EXPECT_EQ(view.framesRun(), 0);
}

TEST_F(TrailViewTest, OnlyTheRegionTheTrailCoversIsRepainted) {
    // Pointer at (500, 100) with y up: 500 from the top in the window's own coordinates.
    movePointer({500, 100});
    // Refreshes a display's frame apart: the trail eases towards the pointer as time passes.
    for (int i = 0; i < 10; ++i) {
        refresh();
    }
    const QRect painted = window.presented.boundingRect();
    // The head, and halfway along the way there from (400, 300).
    EXPECT_TRUE(painted.contains(QPoint(500, 500))) << painted.x() << "," << painted.y();
    EXPECT_TRUE(painted.contains(QPoint(450, 400)));
    EXPECT_FALSE(painted.contains(QPoint(500, 100)));
    EXPECT_LT(painted.width() * painted.height(), 800 * 600 / 3);

    // What was drawn is in the window's image, flipped to y down.
    EXPECT_GT(qAlpha(window.image.pixel(500, 500)), 0);
    EXPECT_EQ(qAlpha(window.image.pixel(500, 100)), 0);

    // When the loop stops, nothing drawn is left: every pixel the last frames left lit is
    // cleared.
    ASSERT_TRUE(runUntilStopped());
    int leftLit = 0;
    for (int y = 0; y < window.image.height(); ++y) {
        for (int x = 0; x < window.image.width(); ++x) {
            if (qAlpha(window.image.pixel(x, y)) != 0 && !window.cleared.contains(QPoint(x, y)))
                ++leftLit;
        }
    }
    EXPECT_EQ(leftLit, 0);
}

TEST_F(TrailViewTest, TheRepaintedTilesHugTheTrailInsteadOfItsBoundingRectangle) {
    movePointer({100, 100});
    ASSERT_TRUE(runUntilStopped());
    window.presented = {};
    // A diagonal across the view (y up): from the lower left to the upper right.
    for (int i = 1; i <= 30; ++i) {
        movePointer({100 + 20.0 * i, 100 + 400.0 * i / 30});
        motion.simulateMotion();
        refresh();
    }
    const QRegion& painted = window.presented;
    std::int64_t area = 0;
    for (const QRect& r : painted)
        area += std::int64_t(r.width()) * r.height();
    const QRect bounds = painted.boundingRect();
    // Along the whole way: near its start (the point it left from is not drawn, as the ribbon
    // ends halfway to its next sample), in the middle and at the head.
    EXPECT_TRUE(painted.contains(QPoint(160, 460)));
    EXPECT_TRUE(painted.contains(QPoint(400, 300)));
    EXPECT_TRUE(painted.contains(QPoint(690, 110)));
    // The corners away from the diagonal stay untouched.
    EXPECT_FALSE(painted.contains(QPoint(650, 500)));
    EXPECT_FALSE(painted.contains(QPoint(150, 120)));
    EXPECT_LT(area, std::int64_t(bounds.width()) * bounds.height() * 6 / 10);
    EXPECT_GT(view.damagedPixels(), 0);

    // Everything painted is erased once the trail has faded.
    ASSERT_TRUE(runUntilStopped());
    EXPECT_TRUE(window.presented.contains(QPoint(400, 300)) ||
                window.cleared.contains(QPoint(400, 300)));
    EXPECT_EQ(qAlpha(window.image.pixel(400, 300)), 0);
}

// Whether a pixel of `image` in `tile` is lit.
bool anyLit(const QImage& image, const QRect& tile) {
    for (int y = tile.top(); y <= tile.bottom(); ++y) {
        for (int x = tile.left(); x <= tile.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

TEST_F(TrailViewTest, OnlyWhatIsLitNowOrWasLitByTheLastFrameIsSent) {
    movePointer({100, 100});
    ASSERT_TRUE(runUntilStopped());
    std::int64_t sentPixels = 0, tilePixels = 0;
    for (int i = 1; i <= 30; ++i) {
        const QImage last = window.image.copy();
        window.sent.clear();
        movePointer({100 + 20.0 * i, 100 + 13.0 * i});
        motion.simulateMotion();
        refresh();
        // Every 8-pixel tile (from the top-left corner) a rectangle sent touches holds a pixel
        // lit now or by the last frame, and the rectangles leave out the dark ends of the tiles.
        for (const QRect& rect : window.sent) {
            sentPixels += std::int64_t(rect.width()) * rect.height();
            for (int y = rect.top() / 8 * 8; y <= rect.bottom(); y += 8) {
                for (int x = rect.left() / 8 * 8; x <= rect.right(); x += 8) {
                    const QRect tile(x, y, 8, 8);
                    tilePixels += 64;
                    ASSERT_TRUE(anyLit(window.image, tile) || anyLit(last, tile))
                        << "frame " << i << ": tile at " << x << ", " << y << " stayed dark";
                }
            }
        }
    }
    EXPECT_GT(sentPixels, 0);
    EXPECT_LT(sentPixels, tilePixels * 95 / 100);
}

TEST_F(TrailViewTest, AFlashThatHasEndedIsNoLongerRepainted) {
    // The flash beside (100, 450) with y up ended a second ago; its frame is near the window's
    // top-left corner.
    state.setGestureFlash(GestureFlash{"P", {100, 450}, now - 1.7});
    QCoreApplication::processEvents();
    window.presented = {};
    movePointer({600, 100});
    for (int i = 0; i < 10; ++i) {
        refresh();
    }
    EXPECT_TRUE(window.presented.contains(QPoint(600, 500)));
    EXPECT_FALSE(window.presented.boundingRect().contains(QPoint(160, 90)))
        << "the old flash's frame stays in the repainted region";
}

TEST_F(TrailViewTest, AFrameSkippedWhileTheImagesAreInFlightIsRepaintedByTheNext) {
    // A short trail and a long way: the new frame draws nothing where the last one did, so only
    // the last frame's tiles cover what it left.
    state.setTrailLength(5);
    movePointer({500, 300});
    for (int i = 0; i < 5; ++i)
        refresh();
    window.presented = {};
    refresh();
    // The pixels the last frame that reached the window left lit.
    std::vector<QPoint> lastLit;
    for (const QRect& rect : window.presented) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (qAlpha(window.image.pixel(x, y)) != 0)
                    lastLit.emplace_back(x, y);
            }
        }
    }
    ASSERT_FALSE(lastLit.empty());

    window.busy = true;
    window.presented = {};
    movePointer({100, 300});
    for (int i = 0; i < 30; ++i) {
        refresh();
    }
    EXPECT_TRUE(window.presented.isEmpty());
    window.busy = false;
    refresh();
    // What the last frame that reached the window left lit is repainted (erased where the
    // trail has left), together with the new tiles.
    EXPECT_TRUE(std::all_of(lastLit.begin(), lastLit.end(),
                            [&](const QPoint& p) { return window.presented.contains(p); }));
}

// Whether the window shows exactly the image's opaque pixels, every other pixel being
// transparent: what a shaped window needs. Counts the shape's pixels into `shaped`.
bool shapeIsTheOpaquePixels(const FakeOverlayWindow& window, int& shaped) {
    const QImage& image = window.image;
    std::vector<bool> inShape(size_t(image.width()) * size_t(image.height()), false);
    for (const QRect& rect : window.shape.intersected(image.rect())) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x)
                inShape[size_t(y) * size_t(image.width()) + size_t(x)] = true;
        }
    }
    shaped = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            const bool in = inShape[size_t(y) * size_t(image.width()) + size_t(x)];
            if (alpha != (in ? 255 : 0)) {
                ADD_FAILURE() << "pixel " << x << ", " << y << ": alpha " << alpha
                              << (in ? " in" : " outside") << " the shape";
                return false;
            }
            shaped += in ? 1 : 0;
        }
    }
    return true;
}

TEST_F(TrailViewTest, TheSolidLookShapesTheWindowToTheTrailsOpaquePixels) {
    // Glowing first: the switch must leave nothing of the glow behind.
    movePointer({500, 300});
    for (int i = 0; i < 5; ++i) {
        refresh();
    }
    view.setLook(TrailLook::solid);
    EXPECT_TRUE(window.shaped);
    EXPECT_TRUE(window.shape.isEmpty());
    movePointer({600, 300});
    for (int i = 0; i < 5; ++i) {
        refresh();
        int shaped = 0;
        ASSERT_TRUE(shapeIsTheOpaquePixels(window, shaped)) << "frame " << i;
        EXPECT_GT(shaped, 0) << "frame " << i;
        // The body only: within its half width (5.4 points) of the path along y = 300.
        EXPECT_TRUE(window.shape.boundingRect().top() >= 300 - 8 &&
                    window.shape.boundingRect().bottom() <= 300 + 8)
            << window.shape.boundingRect().top() << " ... " << window.shape.boundingRect().bottom();
    }
    // Faded: nothing left of the shape.
    ASSERT_TRUE(runUntilStopped());
    EXPECT_TRUE(window.shape.isEmpty());

    view.setLook(TrailLook::glowing);
    EXPECT_FALSE(window.shaped);
}

TEST_F(TrailViewHighDpiTest, DrawsInDevicePixelsUnderThePointer) {
    movePointer({500, 100});
    for (int i = 0; i < 10; ++i) {
        refresh();
    }
    // The head at (500, 100) points, y up: (1000, 1000) device pixels, y down.
    EXPECT_TRUE(window.presented.contains(QPoint(1000, 1000)));
    EXPECT_GT(qAlpha(window.image.pixel(1000, 1000)), 0);
    EXPECT_EQ(qAlpha(window.image.pixel(500, 500)), 0);
    EXPECT_FALSE(window.presented.boundingRect().contains(QPoint(1500, 200)));
}

TEST_F(TrailViewTest, ALetterFlashKeepsOnlyItsOwnScreensLoopRunningWhileItShows) {
    ASSERT_TRUE(runUntilStopped());
    // On another screen: this view looks once and stops again.
    state.setGestureFlash(GestureFlash{"A", {1200, 300}, now});
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.displayLinkIsRunning());
    refresh();
    EXPECT_FALSE(view.displayLinkIsRunning());

    const double startedAt = now;
    state.setGestureFlash(GestureFlash{"A", {300, 300}, startedAt});
    QCoreApplication::processEvents();
    // It runs while the flash shows and stops at the first frame after it (the still pointer
    // leaves nothing else to draw).
    int framesAfterTheFlash = 0;
    while (view.displayLinkIsRunning() && now - startedAt < 2 * LetterFlash::kDuration) {
        const bool ended = now - startedAt > LetterFlash::kDuration;
        refresh();
        framesAfterTheFlash += ended ? 1 : 0;
    }
    EXPECT_FALSE(view.displayLinkIsRunning());
    EXPECT_GE(now - startedAt, LetterFlash::kDuration);
    EXPECT_LE(framesAfterTheFlash, 1);
}

}  // namespace
}  // namespace vantaro
