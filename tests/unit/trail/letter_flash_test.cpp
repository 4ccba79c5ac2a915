// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/letter_flash.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "settings/app_state.h"
#include "trail/raster/shape_mask.h"
#include "trail/rounded_font.h"

namespace vantaro {
namespace {

// Two screens side by side, each 800 x 600, y up.
const QRectF kLeftScreen(0, 0, 800, 600);
const QRectF kRightScreen(800, 0, 800, 600);

class LetterFlashTest : public ::testing::Test {
protected:
    void flashAt(Point screenPoint, double startedAt = 10.0, std::string letter = "A") {
        state.setGestureFlash(GestureFlash{std::move(letter), screenPoint, startedAt});
    }

    // The view of `window`, its size in points, at `devicePixelRatio`.
    QImage render(const QRectF& window, double now, TrailLook look = TrailLook::glowing,
                  double devicePixelRatio = 1) {
        QImage image((window.size() * devicePixelRatio).toSize(),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(devicePixelRatio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(0, window.height());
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

// The white glyph's ink on a green glow, in view coordinates (points, y up): each pixel weighs
// its white part, min(r, g, b), which the green glow does not have.
struct Ink {
    double weight = 0;
    double x = 0;  // centroid
    double y = 0;
    QRectF box;                                        // of the pixels at least half white
    double left = 0, right = 0, lower = 0, upper = 0;  // weight in each half of the box
};

Ink inkOf(const QImage& image) {
    struct Pixel {
        double x, y, weight;  // centre, y up
    };
    const double ratio = image.devicePixelRatio();
    const double half = 0.5 / ratio;  // half a pixel
    std::vector<Pixel> pixels;
    for (int row = 0; row < image.height(); ++row) {
        for (int col = 0; col < image.width(); ++col) {
            const QRgb p = image.pixel(col, row);
            pixels.push_back({col / ratio + half, (image.height() - row) / ratio - half,
                              std::min({qRed(p), qGreen(p), qBlue(p)}) / 255.0});
        }
    }
    Ink ink;
    double left = 1e9, right = -1e9, lower = 1e9, upper = -1e9;
    for (const Pixel& p : pixels) {
        ink.weight += p.weight;
        ink.x += p.weight * p.x;
        ink.y += p.weight * p.y;
        if (p.weight >= 0.5) {
            left = std::min(left, p.x - half);
            right = std::max(right, p.x + half);
            lower = std::min(lower, p.y - half);
            upper = std::max(upper, p.y + half);
        }
    }
    ink.x /= ink.weight;
    ink.y /= ink.weight;
    ink.box = QRectF(left, lower, right - left, upper - lower);
    for (const Pixel& p : pixels) {
        (p.x < ink.box.center().x() ? ink.left : ink.right) += p.weight;
        (p.y < ink.box.center().y() ? ink.lower : ink.upper) += p.weight;
    }
    return ink;
}

TEST_F(LetterFlashTest, LetterIsCentredInItsFrameAndUpright) {
    state.setColor(ColorTier::mid, QColor(0, 255, 0));
    flashAt({100, 100}, 10.0, "L");
    // At progress 0.15 the flash is fully opaque and has risen 1.5 points.
    const Ink ink = inkOf(render(kLeftScreen, 10.0 + 0.15 * LetterFlash::kDuration));
    ASSERT_GT(ink.weight, 0);
    // Where the font puts the glyph's ink when its text box (advance x line height) is centred
    // in the frame (x 104 ... 224, y 104 ... 224): the baseline lies the descent above the box's
    // bottom.
    const QFontMetricsF metrics(roundedFont(64));
    const QRectF glyph =
        metrics.tightBoundingRect(QStringLiteral("L"));  // y down from the baseline
    const double boxLeft = 164 - metrics.horizontalAdvance(QStringLiteral("L")) / 2;
    const double baseline = 164 - metrics.height() / 2 + metrics.descent() + 1.5;
    const QRectF expected(boxLeft + glyph.left(), baseline - glyph.bottom(), glyph.width(),
                          glyph.height());
    EXPECT_NEAR(ink.box.left(), expected.left(), 1.5);
    EXPECT_NEAR(ink.box.right(), expected.right(), 1.5);
    EXPECT_NEAR(ink.box.top(), expected.top(), 1.5);  // QRectF's top is the lower edge here
    EXPECT_NEAR(ink.box.bottom(), expected.bottom(), 1.5);
    // An upright L has its stem on the left and its foot at the bottom; a letter mirrored
    // either way has not.
    EXPECT_GT(ink.left, 1.5 * ink.right);
    EXPECT_GT(ink.lower, 1.2 * ink.upper);
}

TEST_F(LetterFlashTest, LetterRisesTenPointsOverTheFlash) {
    state.setColor(ColorTier::mid, QColor(0, 255, 0));
    flashAt({300, 300});
    // Between progress 0.15 and 0.4 the flash is fully opaque and the glyph rises 2.5 points,
    // keeping its place across. Glyphs are placed on whole pixels: at 4 pixels a point that is
    // a quarter of a point.
    const QRectF window(0, 0, 400, 400);
    const auto inkAt = [&](double progress) {
        return inkOf(
            render(window, 10.0 + progress * LetterFlash::kDuration, TrailLook::glowing, 4));
    };
    const Ink early = inkAt(0.15);
    const Ink late = inkAt(0.4);
    EXPECT_NEAR(late.y - early.y, 2.5, 0.1);
    EXPECT_NEAR(late.x, early.x, 0.1);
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
