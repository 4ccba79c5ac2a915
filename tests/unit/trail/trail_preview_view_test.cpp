// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/trail_preview_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "settings/app_state.h"
#include "support/bright_pixels.h"

namespace vantaro {
namespace {

const QSize kSize(348, 110);

// Two pixels in from the top left, where the tests expect plain background.
QColor corner(const QImage& image) {
    return image.pixelColor(2, 2);
}

using test::brightPixels;

class TrailPreviewViewTest : public ::testing::Test {
protected:
    // The state is built on the store, so the store must be declared first: members are
    // constructed in this order and destroyed in reverse.
    MemorySettingsStore store;
    AppState state{store};
};

TEST_F(TrailPreviewViewTest, LengthFractionFollowsTrailLength) {
    // The fraction runs from 0.5 at length 5 to 1.0 at length 60, a span of 55. Length 25 gives
    // 0.5 + 0.5 * 20 / 55, about 0.682. Lengths outside the span are clamped to its ends, as 1 and
    // 100 show.
    EXPECT_DOUBLE_EQ(TrailPreviewView::lengthFraction(25), 0.5 + 0.5 * 20 / 55);
    EXPECT_DOUBLE_EQ(TrailPreviewView::lengthFraction(5), 0.5);
    EXPECT_DOUBLE_EQ(TrailPreviewView::lengthFraction(1), 0.5);
    EXPECT_DOUBLE_EQ(TrailPreviewView::lengthFraction(60), 1.0);
    EXPECT_DOUBLE_EQ(TrailPreviewView::lengthFraction(100), 1.0);
}

TEST_F(TrailPreviewViewTest, CurveStaysInsideForAnySize) {
    for (QSize size : {QSize(348, 110), QSize(100, 40), QSize(1200, 600)}) {
        const auto curve = TrailPreviewView::sampleCurve(size.width(), size.height(), 1.0);
        ASSERT_EQ(curve.size(), 40u);
        // The curve begins at the head, 30 points from the right edge and with y up: (318, 83.6)
        // for 348 x 110.
        EXPECT_EQ(curve.front(), (Point{size.width() - 30.0, 0.76 * size.height()}));
        for (const Point& p : curve) {
            EXPECT_GE(p.y, 0.14 * size.height());
            EXPECT_LE(p.y, size.height());
            EXPECT_GE(p.x, 0);
            EXPECT_LE(p.x, size.width());
        }
    }
}

TEST_F(TrailPreviewViewTest, TakesSettingsWithoutLengthFade) {
    TrailPreviewView view(state);
    ASSERT_TRUE(view.style());
    EXPECT_FALSE(view.style()->maxDistance);
    // The default settings give the same fraction as a trail length of 25.
    EXPECT_NEAR(view.currentLengthFraction(), 0.68, 0.01);
    EXPECT_TRUE(view.showsSparks());

    // Nobody calls applySettings here: the view has to notice both changes by itself.
    state.setSparks(false);
    state.setTrailLength(60);
    QCoreApplication::processEvents();  // settings are re-read after the change is announced
    EXPECT_FALSE(view.showsSparks());
    EXPECT_DOUBLE_EQ(view.currentLengthFraction(), 1.0);
}

TEST_F(TrailPreviewViewTest, DarkBackgroundWithBrightTrail) {
    TrailPreviewView view(state);
    const QImage image = view.renderImage(kSize);
    EXPECT_EQ(image.size(), kSize);
    // rgb() reduces the colour to 8 bits per channel, which is all an image pixel holds. The
    // unrounded colour would not compare equal.
    EXPECT_EQ(corner(image), QColor::fromRgbF(0.05f, 0.05f, 0.07f).rgb());
    EXPECT_GT(brightPixels(image), 100);
}

TEST_F(TrailPreviewViewTest, HighContrastIsLight) {
    state.setHighContrast(true);
    TrailPreviewView view(state);
    const QImage ink = view.renderImage(kSize);
    EXPECT_EQ(corner(ink), QColor::fromRgbF(0.96f, 0.96f, 0.97f).rgb());

    state.applyPreset(Preset::viceCity);
    // Applying the settings directly spares the test a run of the event loop.
    view.applySettings(state);
    const QImage twoTone = view.renderImage(kSize);
    EXPECT_EQ(corner(twoTone), QColor::fromRgbF(0.96f, 0.96f, 0.97f).rgb());
    // The background stays light under the preset, so the difference must come from the trail
    // drawn on it.
    EXPECT_NE(twoTone, ink);
}

TEST_F(TrailPreviewViewTest, SparksOffRemovesOnlyTheDots) {
    TrailPreviewView view(state);
    const QImage with = view.renderImage(kSize);
    state.setSparks(false);
    view.applySettings(state);
    const QImage without = view.renderImage(kSize);
    // Every changed pixel lies within the glow reach of one of the four sparks around the head.
    const auto curve =
        TrailPreviewView::sampleCurve(kSize.width(), kSize.height(), view.currentLengthFraction());
    const Point head = curve.front();
    int changed = 0;
    for (int y = 0; y < kSize.height(); ++y) {
        for (int x = 0; x < kSize.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y)) {
                continue;
            }
            ++changed;
            // The centre of the pixel, turned from image rows to the curve's upward y: row 0 of
            // 110 lies at 109.5.
            const Point p{x + 0.5, kSize.height() - y - 0.5};  // y up
            bool nearSpark = false;
            for (Point offset : {Point{-14, -7}, Point{-27, 5}, Point{-40, -11}, Point{-9, 10}}) {
                // The dot's radius of 1.5 plus 14 for its glow. The offsets are relative to the
                // head, so the first spark sits at (304, 76.6).
                nearSpark |= distance(p, head + offset) < 1.5 + 14;
            }
            EXPECT_TRUE(nearSpark) << x << "," << y;
        }
    }
    // Without this, a view that ignored the sparks setting would pass, as the loop would find no
    // changed pixel to check.
    EXPECT_GT(changed, 20);
}

}  // namespace
}  // namespace vantaro
