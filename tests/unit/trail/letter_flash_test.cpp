// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/letter_flash.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "settings/app_state.h"
#include "trail/raster/shape_mask.h"

namespace vantaro {
namespace {

// Two screens side by side, each 800 x 600, y up.
const QRectF kLeftScreen(0, 0, 800, 600);
const QRectF kRightScreen(800, 0, 800, 600);

class LetterFlashTest : public ::testing::Test {
protected:
    void flashAt(Point screenPoint, double startedAt = 10.0) {
        state.setGestureFlash(GestureFlash{"A", screenPoint, startedAt});
    }

    QImage render(const QRectF& window, double now, TrailLook look = TrailLook::glowing) {
        QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(0, 600);
        painter.scale(1, -1);
        drawFlash(painter, state, window, now, look);
        return image;
    }

    static int maxAlpha(const QImage& image) {
        int best = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                best = std::max(best, qAlpha(image.pixel(x, y)));
            }
        }
        return best;
    }

    MemorySettingsStore store;
    AppState state{store};
};

TEST_F(LetterFlashTest, OpacityOverTheFlash) {
    struct Case {
        double t;
        double opacity;
    };
    for (const Case& c : {Case{0, 0}, Case{0.075, 0.5}, Case{0.15, 1}, Case{0.3, 1}, Case{0.4, 1},
                          Case{0.7, 0.5}, Case{1.0, 0}}) {
        EXPECT_NEAR(LetterFlash::opacity(c.t), c.opacity, 1e-12) << c.t;
    }
}

TEST_F(LetterFlashTest, ProgressRunsForSevenTenthsOfASecond) {
    flashAt({100, 100});
    EXPECT_EQ(flashProgress(state, kLeftScreen, 10.0), 0.0);
    EXPECT_NEAR(*flashProgress(state, kLeftScreen, 10.35), 0.5, 1e-9);
    EXPECT_FALSE(flashProgress(state, kLeftScreen, 10.701));
    EXPECT_FALSE(flashProgress(state, kLeftScreen, 12.0));
    EXPECT_EQ(flashProgress(state, kLeftScreen, 9.0), 0.0);  // starts in the future
}

TEST_F(LetterFlashTest, FrameBelongsToTheScreenOfThePoint) {
    EXPECT_FALSE(flashFrame(state, kLeftScreen));  // no flash
    flashAt({900, 200});
    EXPECT_FALSE(flashFrame(state, kLeftScreen));
    EXPECT_FALSE(flashFrame(state, std::nullopt));  // no window
    EXPECT_EQ(flashFrame(state, kRightScreen), QRectF(104, 204, 120, 120));
    flashAt({800, 200});  // on the shared edge: the right screen's
    EXPECT_FALSE(flashFrame(state, kLeftScreen));
    EXPECT_TRUE(flashFrame(state, kRightScreen));
}

TEST_F(LetterFlashTest, DrawnOnlyWhileShowingAndOnItsScreen) {
    flashAt({100, 100});
    const QImage shown = render(kLeftScreen, 10.2);  // progress 0.29: fully opaque
    EXPECT_EQ(maxAlpha(shown), 255);
    // The glyph is white and sits in the flash frame (x 104 ... 224, y up 104 ... 224).
    bool whiteInFrame = false;
    for (int y = 600 - 224; y < 600 - 104; ++y) {
        for (int x = 104; x < 224; ++x) {
            whiteInFrame |= shown.pixel(x, y) == qRgba(255, 255, 255, 255);
        }
    }
    EXPECT_TRUE(whiteInFrame);
    EXPECT_EQ(maxAlpha(render(kRightScreen, 10.2)), 0);
    EXPECT_EQ(maxAlpha(render(kLeftScreen, 9.0)), 0);   // progress 0: transparent
    EXPECT_EQ(maxAlpha(render(kLeftScreen, 10.8)), 0);  // over
}

TEST_F(LetterFlashTest, GlowIsTheMidColour) {
    state.setColor(ColorTier::mid, QColor(0, 255, 0));
    flashAt({300, 300});
    const QImage shown = render(kLeftScreen, 10.2);
    // Around the glyph, inside the frame, the glow is green only.
    int greenGlow = 0;
    for (int y = 600 - 424; y < 600 - 304; ++y) {
        for (int x = 304; x < 424; ++x) {
            const QRgb p = shown.pixel(x, y);
            if (qAlpha(p) > 0 && qAlpha(p) < 128) {
                EXPECT_EQ(qRed(p), qBlue(p));
                greenGlow += qGreen(p) > qRed(p) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(greenGlow, 100);
}

TEST_F(LetterFlashTest, TheSolidLookIsTheGlyphAloneInWhite) {
    flashAt({300, 300});
    const QImage glowing = render(kLeftScreen, 10.2);
    QImage solid = render(kLeftScreen, 10.2, TrailLook::solid);
    ShapeMask mask(800, 600);
    mask.solidify(solid, std::vector<QRect>{QRect(0, 0, 800, 600)});
    // Every pixel of the glyph (where the glowing flash is pure white) and nothing of the glow
    // around it.
    int glyph = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const QRgb p = glowing.pixel(x, y);
            if (p == qRgba(255, 255, 255, 255)) {
                ++glyph;
                ASSERT_TRUE(mask.contains(x, y)) << x << ", " << y;
            }
            if (mask.contains(x, y)) {
                ASSERT_EQ(solid.pixel(x, y), qRgba(255, 255, 255, 255)) << x << ", " << y;
                // The glyph's antialiased edge, never the glow's faint parts.
                ASSERT_GE(qAlpha(p), 128) << x << ", " << y;
            } else {
                ASSERT_EQ(solid.pixel(x, y), 0u) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(glyph, 200);
    // While it fades out below half opacity nothing is left.
    QImage fading = render(kLeftScreen, 10.6, TrailLook::solid);
    mask.solidify(fading, std::vector<QRect>{QRect(0, 0, 800, 600)});
    EXPECT_EQ(maxAlpha(fading), 0);
}

}  // namespace
}  // namespace vantaro
