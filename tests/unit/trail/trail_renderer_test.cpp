// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/trail_renderer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <vector>

#include "settings/app_state.h"
#include "settings/preset.h"
#include "settings/settings_store.h"
#include "trail/ink_color.h"
#include "trail/make_trail_style.h"
#include "trail/point_history.h"
#include "trail/raster/shape_mask.h"
#include "trail/trail_preview_view.h"

namespace vantaro {
namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 200;
constexpr double kTrailY = 100;
// How far, in 8-bit steps, a glow made from stamps may differ from the same glow blurred.
constexpr int kLargestGlowDifference = 12;

// Paints on a transparent image with y up, the way a trail view hands over its painter.
QImage render(const std::function<void(QPainter&)>& paint, double devicePixelRatio = 1.0) {
    QImage image(QSize(kWidth, kHeight) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(0, kHeight);
    painter.scale(1, -1);
    paint(painter);
    return image;
}

// The pixel that holds the point (x, y) in trail coordinates (y up), at ratio 1.
QColor pixelAt(const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(x), static_cast<int>(std::floor(kHeight - y)));
}

bool isBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return false;
            }
        }
    }
    return true;
}

// A horizontal ribbon from x = 50 to 250 at y = 100, uniformly wide (profile 1).
RibbonGeometry straightRibbon(double opacity = 1.0) {
    RibbonGeometry ribbon;
    for (double x = 50; x <= 250; x += 2.5) {
        ribbon.centers.push_back({x, kTrailY});
        ribbon.opacities.push_back(opacity);
        ribbon.normals.push_back({0, 1});
        ribbon.profile.push_back(1.0);
    }
    return ribbon;
}

TrailStyle styleOf(const Rgba& every) {
    TrailStyle style;
    style.core = style.inner = style.mid = style.outer = every;
    return style;
}

// The three ways the ribbon is drawn: additive glow, the two-tone style and the ink style.
struct DrawingMode {
    const char* name;
    std::optional<Preset> preset;
    bool highContrast;
    double widest;  // the widest ribbon layer, in baseWidths
};
constexpr DrawingMode kDrawingModes[] = {{"default", std::nullopt, false, 1.8},
                                         {"viceCity", Preset::viceCity, false, 1.55},
                                         {"ink", std::nullopt, true, 1.55},
                                         {"viceCity ink", Preset::viceCity, true, 1.55}};

// The default settings' style in the drawing mode.
TrailStyle styleIn(const DrawingMode& mode) {
    MemorySettingsStore store;
    AppState state(store);
    if (mode.preset) {
        state.applyPreset(*mode.preset);
    }
    state.setHighContrast(mode.highContrast);
    return makeTrailStyle(state);
}

TEST(TrailRendererTest, ZeroOpacitiesDrawNothing) {
    const TrailStyle style;
    for (bool highContrast : {false, true}) {
        TrailStyle s = style;
        s.highContrast = highContrast;
        EXPECT_TRUE(isBlank(render([&](QPainter& p) {
            TrailRenderer::draw(p, straightRibbon(0.0), {}, 0, {}, s);
        }))) << "highContrast "
             << highContrast;
    }
    EXPECT_TRUE(isBlank(
        render([&](QPainter& p) { TrailRenderer::draw(p, std::nullopt, {}, 0, {}, style); })));
}

TEST(TrailRendererTest, GlowReachesAboutTheBlurRadiusBeyondTheRibbon) {
    const Rgba white{1, 1, 1, 1};
    const QImage glowing =
        render([&](QPainter& p) { TrailRenderer::drawTrail(p, straightRibbon(), white, 10, 20); });
    const QImage sharp =
        render([&](QPainter& p) { TrailRenderer::drawTrail(p, straightRibbon(), white, 10, 0); });
    // The ribbon itself: 5 points either side of the centre line.
    EXPECT_EQ(pixelAt(glowing, 150, kTrailY + 0.5).alpha(), 255);
    EXPECT_EQ(pixelAt(sharp, 150, kTrailY + 3).alpha(), 255);
    // Half the radius beyond the edge the glow is clearly there; the sharp layer ends at its edge.
    EXPECT_GT(pixelAt(glowing, 150, kTrailY + 5 + 10).alpha(), 25);
    EXPECT_EQ(pixelAt(sharp, 150, kTrailY + 5 + 2).alpha(), 0);
    // It fades with distance and is gone well past the radius.
    EXPECT_GT(pixelAt(glowing, 150, kTrailY + 5 + 10).alpha(),
              pixelAt(glowing, 150, kTrailY + 5 + 20).alpha());
    EXPECT_EQ(pixelAt(glowing, 150, kTrailY + 5 + 40).alpha(), 0);
    // Below the line the same.
    EXPECT_NEAR(pixelAt(glowing, 150, kTrailY - 5 - 10).alpha(),
                pixelAt(glowing, 150, kTrailY + 5 + 10).alpha(), 8);
}

TEST(TrailRendererTest, GlowSizeZeroLeavesOnlyTheCoreGlow) {
    TrailStyle style;
    const auto frame = [&](double glowSize) {
        style.glowSize = glowSize;
        return render(
            [&](QPainter& p) { TrailRenderer::draw(p, straightRibbon(), {}, 0, {}, style); });
    };
    const QImage glowing = frame(28);
    const QImage flat = frame(0);
    // 20 points from the centre: outside every sharp layer (the outer one is 10.8 wide) and past
    // the reach of the core's own glow of 6.
    EXPECT_GT(pixelAt(glowing, 150, kTrailY + 20).alpha(), 20);
    EXPECT_EQ(pixelAt(flat, 150, kTrailY + 20).alpha(), 0);
    EXPECT_EQ(pixelAt(flat, 150, kTrailY + 4.5).alpha(), 255);  // the outer layer is still there
}

TEST(TrailRendererTest, GlowLayersAddUpWhereInkLayersCover) {
    TrailStyle style = styleOf({0.3, 0, 0, 1});
    style.glowSize = 0;
    const QImage glow =
        render([&](QPainter& p) { TrailRenderer::draw(p, straightRibbon(), {}, 0, {}, style); });
    style.highContrast = true;
    const QImage ink =
        render([&](QPainter& p) { TrailRenderer::draw(p, straightRibbon(), {}, 0, {}, style); });
    // Four layers of 0.3 red on the centre line add up to (clamped) full red...
    EXPECT_EQ(pixelAt(glow, 150, kTrailY + 0.5).red(), 255);
    // ... two of them (outer and mid) reach 3.5 points off the centre: 0.6, plus the core's glow.
    EXPECT_GE(pixelAt(glow, 150, kTrailY + 3.5).redF(), 0.6 - 0.02);
    // The ink layers are laid over each other: the colour stays 0.3.
    EXPECT_NEAR(pixelAt(ink, 150, kTrailY + 0.5).redF(), 0.3, 0.02);
    EXPECT_EQ(pixelAt(ink, 150, kTrailY + 0.5).alpha(), 255);
}

TEST(TrailRendererTest, CoreWidthIsAtLeastTwoAndWiderForDracula) {
    struct Case {
        double fraction;
        double width;
    };
    const Rgba clear{0, 0, 0, 0};
    const Rgba white{1, 1, 1, 1};
    for (const Case& c : {Case{0.25, 2.0}, Case{0.35, 2.1}}) {
        // Transparent layers add nothing: only the core is left.
        TrailStyle style = styleOf(clear);
        style.core = white;
        style.coreWidthFraction = c.fraction;
        const auto frame = [&](double dpr) {
            return render(
                [&](QPainter& p) { TrailRenderer::draw(p, straightRibbon(), {}, 0, {}, style); },
                dpr);
        };
        const auto core = [&](double width, double dpr) {
            return render(
                [&](QPainter& p) {
                    // The glow style adds its layers up.
                    p.setCompositionMode(QPainter::CompositionMode_Plus);
                    TrailRenderer::drawTrail(p, straightRibbon(), white, width, 6);
                },
                dpr);
        };
        SCOPED_TRACE(c.fraction);
        EXPECT_EQ(frame(4), core(c.width, 4));
        EXPECT_NE(frame(4), core(c.width == 2.0 ? 2.1 : 2.0, 4));
    }
}

// The two-tone style with a red head part, a blue tail part and a green mid colour, which
// neither of its tones uses; 8 points wide, so that 5 ... 6 points off the centre line only the
// tones' glow layers (12.4 wide) lie, and no glow is blurred beyond them.
TrailStyle twoToneStyle(bool highContrast) {
    TrailStyle style = styleOf({0, 1, 0, 1});
    style.preset = Preset::viceCity;
    style.inner = {1, 0, 0, 1};
    style.outer = {0, 0, 1, 1};
    style.baseWidth = 8;
    style.glowSize = 0;
    style.highContrast = highContrast;
    return style;
}

TEST(TrailRendererTest, TwoToneHandsTheHeadToTheTailBetween27And59Percent) {
    const QImage image = render([&](QPainter& p) {
        TrailRenderer::draw(p, straightRibbon(), {}, 0, {}, twoToneStyle(false));
    });
    const auto glowAt = [&](double x) { return pixelAt(image, x, kTrailY + 6); };
    // The straight ribbon runs 200 points from its head at x = 50: 27 % is x = 104, 59 % is
    // x = 168. The tail tone's share of the glow follows a smooth step between the two.
    for (const double x : {60.0, 80.0}) {
        EXPECT_GT(glowAt(x).red(), 120) << x;
        EXPECT_EQ(glowAt(x).blue(), 0) << x;
    }
    struct Case {
        double x;          // a pixel column, its centre half a point further
        double tailShare;  // smoothstep((x + 0.5 - 50) / 200 - 0.27) / 0.32)
    };
    for (const Case& c : {Case{120, 0.1651}, Case{136, 0.5117}, Case{152, 0.8524}}) {
        const QColor glow = glowAt(c.x);
        EXPECT_NEAR(glow.blueF() / (glow.redF() + glow.blueF()), c.tailShare, 0.03) << c.x;
    }
    for (const double x : {180.0, 240.0}) {
        EXPECT_EQ(glowAt(x).red(), 0) << x;
        EXPECT_GT(glowAt(x).blue(), 120) << x;
    }
    // Only the tones and white: the mid colour (green) would tip green above the white part.
    EXPECT_NEAR(pixelAt(image, 60, kTrailY + 0.5).green(), pixelAt(image, 60, kTrailY + 0.5).blue(),
                1);
    EXPECT_NEAR(pixelAt(image, 240, kTrailY + 0.5).green(),
                pixelAt(image, 240, kTrailY + 0.5).red(), 1);
}

TEST(TrailRendererTest, TwoToneComesBeforeHighContrast) {
    const QImage image = render([&](QPainter& p) {
        TrailRenderer::draw(p, straightRibbon(), {}, 0, {}, twoToneStyle(true));
    });
    // Still red at the head and blue at the tail, with white but no green: the ink style would
    // draw its body in the mid colour.
    const QColor head = pixelAt(image, 60, kTrailY + 0.5);
    const QColor tail = pixelAt(image, 240, kTrailY + 0.5);
    EXPECT_GT(head.alpha(), 240);
    EXPECT_GT(head.red(), 200);
    EXPECT_NEAR(head.green(), head.blue(), 1);
    EXPECT_GT(tail.alpha(), 240);
    EXPECT_GT(tail.blue(), 200);
    EXPECT_NEAR(tail.green(), tail.red(), 1);
    // The glow layers are the tones darkened for a light background.
    EXPECT_NEAR(pixelAt(image, 60, kTrailY + 6).redF(), inkColor({1, 0, 0, 1}, 0.3).r, 0.02);
    EXPECT_NEAR(pixelAt(image, 240, kTrailY + 6).blueF(), inkColor({0, 0, 1, 1}, 0.3).b, 0.02);
}

TEST(TrailRendererTest, HighContrastBloomAndSparkColours) {
    struct Case {
        const char* name;
        bool highContrast;
        bool twoTone;
        QColor bloom;  // the colour in the bloom's middle
        double bloomAlpha;
        QColor spark;  // the colour in a spark's middle
    };
    const QColor red(255, 0, 0);
    const QColor green(0, 255, 0);
    const QColor darkRed(71, 0, 0);  // 28 % of the inner colour
    for (const Case& c : {Case{"glow", false, false, red, 0.55, red},
                          Case{"high contrast", true, false, green, 0.35, darkRed},
                          Case{"two-tone, high contrast", true, true, red, 0.35, darkRed}}) {
        SCOPED_TRACE(c.name);
        TrailStyle style = styleOf({0, 0, 1, 1});
        style.inner = {1, 0, 0, 1};
        style.mid = {0, 1, 0, 1};
        style.highContrast = c.highContrast;
        style.preset = c.twoTone ? std::optional(Preset::viceCity) : std::nullopt;
        const QImage bloom = render([&](QPainter& p) {
            TrailRenderer::draw(p, std::nullopt, Point{150, 100}, 1.0, {}, style);
        });
        const QColor middle = pixelAt(bloom, 150, 100);
        EXPECT_NEAR(middle.alphaF(), c.bloomAlpha, 0.03);
        EXPECT_NEAR(middle.red(), c.bloom.red(), 4);
        EXPECT_NEAR(middle.green(), c.bloom.green(), 4);
        EXPECT_EQ(middle.blue(), 0);

        const std::vector<Spark> sparks = {{{150, 100}, {}, 1.0}};
        const QImage spark = render(
            [&](QPainter& p) { TrailRenderer::draw(p, std::nullopt, {}, 0, sparks, style); });
        const QColor dot = pixelAt(spark, 150, 100);
        EXPECT_GT(dot.alpha(), 200);
        EXPECT_NEAR(dot.red(), c.spark.red(), 6);
        EXPECT_EQ(dot.green(), 0);
        EXPECT_EQ(dot.blue(), 0);
    }
}

TEST(TrailRendererTest, TipBloomOnlyWithOpacity) {
    const TrailStyle style;
    const Point head{150, 100};
    EXPECT_TRUE(isBlank(
        render([&](QPainter& p) { TrailRenderer::draw(p, std::nullopt, head, 0.0, {}, style); })));
    const QImage bloom =
        render([&](QPainter& p) { TrailRenderer::draw(p, std::nullopt, head, 1.0, {}, style); });
    // Inner colour at 0.55 in the middle, nothing beyond 2.2 x baseWidth.
    EXPECT_NEAR(pixelAt(bloom, 150, 100).alphaF(), 0.55, 0.03);
    EXPECT_EQ(pixelAt(bloom, 150 + 14, 100).alpha(), 0);
}

TEST(TrailRendererTest, SparksGlowAtTheirLife) {
    const TrailStyle style;
    const std::vector<Spark> sparks = {
        {{100, 100}, {}, 1.0}, {{200, 100}, {}, 0.25}, {{250, 50}, {}, -0.5}};
    const QImage image =
        render([&](QPainter& p) { TrailRenderer::draw(p, std::nullopt, {}, 0, sparks, style); });
    EXPECT_GT(pixelAt(image, 100, 100).alpha(), 200);
    EXPECT_GT(pixelAt(image, 100 + 5, 100).alpha(), 0);  // the glow around the dot
    EXPECT_GT(pixelAt(image, 200, 100).alpha(), 0);
    EXPECT_LT(pixelAt(image, 200, 100).alpha(), pixelAt(image, 100, 100).alpha() / 2);
    EXPECT_EQ(pixelAt(image, 250, 50).alpha(), 0);  // no life left
}

TEST(TrailRendererTest, PainterStateIsLeftAsFound) {
    const TrailStyle style;
    render([&](QPainter& p) {
        p.setOpacity(0.5);
        const QTransform before = p.transform();
        TrailRenderer::draw(p, straightRibbon(), Point{50, 100}, 1.0,
                            std::vector<Spark>{{{60, 60}, {}, 1}}, style);
        EXPECT_EQ(p.compositionMode(), QPainter::CompositionMode_SourceOver);
        EXPECT_EQ(p.opacity(), 0.5);
        EXPECT_EQ(p.transform(), before);
        EXPECT_FALSE(p.hasClipping());
    });
}

TEST(TrailRendererTest, SameDrawingAtEveryPixelRatio) {
    const TrailStyle style;
    const auto frame = [&](double dpr) {
        return render(
            [&](QPainter& p) {
                TrailRenderer::draw(p, straightRibbon(), Point{50, 100}, 1.0, {}, style);
            },
            dpr);
    };
    const QImage one = frame(1);
    const QImage two =
        frame(2).scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (double y : {100.0, 104.0, 115.0, 130.0}) {
        const QColor a = pixelAt(one, 150, y);
        const QColor b = pixelAt(two, 150, y);
        EXPECT_NEAR(a.alpha(), b.alpha(), 24) << y;
        EXPECT_NEAR(a.red(), b.red(), 24) << y;
    }
}

// The renderer keeps working memory and pictures between frames; nothing of one frame may show
// in the next.
TEST(TrailRendererTest, AFrameDrawnAgainAfterAnotherIsTheSame) {
    const TrailStyle style;
    const std::vector<Spark> sparks = {{{120, 90}, {}, 1.0}, {{180, 110}, {}, 0.5}};
    const auto frame = [&](double dpr) {
        return render(
            [&](QPainter& p) {
                TrailRenderer::draw(p, straightRibbon(), Point{50, 100}, 1.0, sparks, style);
            },
            dpr);
    };
    const QImage first = frame(1);
    TrailStyle other = style;
    other.inner = {1, 0.2, 0.1, 1};
    other.glowSize *= 2;
    render([&](QPainter& p) {
        TrailRenderer::draw(p, straightRibbon(0.5), Point{150, 60}, 0.7, sparks, other);
    });
    frame(2);
    EXPECT_EQ(frame(1), first);
}

// The solid look: the frame drawn and made solid, with its shape.
struct SolidFrame {
    QImage image;
    ShapeMask mask{kWidth, kHeight};
};

SolidFrame renderSolid(const std::function<void(QPainter&)>& paint) {
    SolidFrame frame{render(paint)};
    frame.mask.solidify(frame.image, std::vector<QRect>{QRect(0, 0, kWidth, kHeight)});
    return frame;
}

TrailStyle solidStyle() {
    TrailStyle style;
    style.core = {1, 1, 1, 1};
    style.inner = {0.2, 0.8, 1, 1};
    style.mid = {0.1, 0.4, 1, 1};
    style.outer = {0.6, 0.1, 0.9, 1};
    style.look = TrailLook::solid;
    return style;
}

TEST(TrailRendererSolidTest, TheShapeIsTheBodyInOpaqueColoursWithoutGlow) {
    const TrailStyle style = solidStyle();
    const SolidFrame solid = renderSolid(
        [&](QPainter& p) { TrailRenderer::draw(p, straightRibbon(), {}, 0, {}, style); });
    // The outer layer is 1.8 x baseWidth wide: 5.4 points either side of the centre line. Away
    // from the ends every pixel within it belongs, none beyond (a pixel of antialiasing aside).
    const double half = 0.9 * style.baseWidth;
    for (int y = 0; y < kHeight; ++y) {
        const double offset = std::abs(kHeight - (y + 0.5) - kTrailY);
        for (int x = 60; x < 240; ++x) {
            if (offset < half - 0.5) {
                ASSERT_TRUE(solid.mask.contains(x, y)) << x << ", " << y;
                ASSERT_EQ(qAlpha(solid.image.pixel(x, y)), 255) << x << ", " << y;
            } else if (offset > half + 0.5) {
                ASSERT_FALSE(solid.mask.contains(x, y)) << x << ", " << y;
                ASSERT_EQ(solid.image.pixel(x, y), 0u) << x << ", " << y;
            }
        }
    }
    // Beyond the mid layer only the outer one: its own colour.
    const QColor edge = pixelAt(solid.image, 150, kTrailY + 4.5);
    EXPECT_EQ(edge.alpha(), 255);
    EXPECT_NEAR(edge.redF(), style.outer.r, 1.0 / 255);
    EXPECT_NEAR(edge.greenF(), style.outer.g, 1.0 / 255);
    EXPECT_NEAR(edge.blueF(), style.outer.b, 1.0 / 255);
    // The glowing look lights pixels far beyond.
    TrailStyle glowing = style;
    glowing.look = TrailLook::glowing;
    EXPECT_GT(pixelAt(render([&](QPainter& p) {
                          TrailRenderer::draw(p, straightRibbon(), {}, 0, {}, glowing);
                      }),
                      150, kTrailY + 15)
                  .alpha(),
              0);
}

TEST(TrailRendererSolidTest, WhereTheLayersAddUpToHalfOpacityTheBodyStays) {
    const TrailStyle style = solidStyle();
    // At 0.4 the outer layer alone is too faint; with the mid layer over it, it is not.
    const SolidFrame faint = renderSolid(
        [&](QPainter& p) { TrailRenderer::draw(p, straightRibbon(0.4), {}, 0, {}, style); });
    const auto belongs = [&](double offset) {
        return faint.mask.contains(150, static_cast<int>(std::floor(kHeight - kTrailY - offset)));
    };
    EXPECT_FALSE(belongs(4.5));
    EXPECT_TRUE(belongs(3));
    EXPECT_TRUE(belongs(0.5));
    EXPECT_EQ(pixelAt(faint.image, 150, kTrailY + 3).alpha(), 255);
}

TEST(TrailRendererSolidTest, NoBloomAndSparksAreBareDots) {
    for (const bool highContrast : {false, true}) {
        TrailStyle style = solidStyle();
        style.highContrast = highContrast;
        const std::vector<Spark> sparks = {{{100, 100}, {}, 1.0}, {{200, 100}, {}, 0.25}};
        const SolidFrame solid = renderSolid([&](QPainter& p) {
            TrailRenderer::draw(p, std::nullopt, Point{150, 50}, 1.0, sparks, style);
        });
        EXPECT_TRUE(solid.mask.contains(100, kHeight - 100)) << highContrast;
        EXPECT_EQ(pixelAt(solid.image, 100, 100).alpha(), 255) << highContrast;
        // The 3-point dot and nothing of a glow around it; a fading spark is gone.
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool nearDot = std::abs(x + 0.5 - 100) < 2.5 && std::abs(y + 0.5 - 100) < 2.5;
                ASSERT_TRUE(nearDot || !solid.mask.contains(x, y)) << x << ", " << y;
                ASSERT_TRUE(nearDot || solid.image.pixel(x, y) == 0u) << x << ", " << y;
            }
        }
    }
}

TEST(TrailRendererSolidTest, EveryStyleKeepsItsBodyAndLosesItsGlow) {
    for (const DrawingMode& c : kDrawingModes) {
        TrailStyle style = styleIn(c);
        style.maxDistance.reset();
        style.look = TrailLook::solid;
        const SolidFrame solid = renderSolid(
            [&](QPainter& p) { TrailRenderer::draw(p, straightRibbon(), {}, 0, {}, style); });
        const double half = c.widest / 2 * style.baseWidth;
        int inside = 0;
        for (int y = 0; y < kHeight; ++y) {
            const double offset = std::abs(kHeight - (y + 0.5) - kTrailY);
            for (int x = 60; x < 240; ++x) {
                if (offset > half + 0.5) {
                    ASSERT_EQ(solid.image.pixel(x, y), 0u) << c.name << " " << x << ", " << y;
                }
                inside += solid.mask.contains(x, y) ? 1 : 0;
            }
        }
        EXPECT_GE(inside, 180 * static_cast<int>(2 * half - 2)) << c.name;
    }
}

// The largest difference of any channel at any pixel.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max(
                {largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                 std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
        }
    }
    return largest;
}

// The settings' curve as the preview draws it (460 x 160 points, its fade along the index).
std::optional<RibbonGeometry> previewRibbon(const TrailStyle& style) {
    const std::vector<Point> curve = TrailPreviewView::sampleCurve(460, 160, 1.0);
    const double fadeLength = (static_cast<double>(curve.size()) - 1) * 1.2;
    return TrailGeometry::ribbon(
        static_cast<std::int64_t>(curve.size()),
        [&](std::int64_t i) { return curve[static_cast<size_t>(i)]; },
        [&](double x) {
            const double c = std::clamp(x / fadeLength, 0.0, 1.0);
            return 1 - (3 - 2 * c) * c * c;
        },
        style);
}

// The live trail's (as the frame benchmark draws it): 192 samples over about 300 points of an
// arc of radius 150.
std::optional<RibbonGeometry> arcRibbon(const TrailStyle& style, double linger) {
    constexpr double kNow = 100.0;
    PointHistory history;
    const int n = static_cast<int>(PointHistory::kWorkingCapacity);
    for (int i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / (n - 1);
        history.insertNewest({250 + 150 * std::cos(s * 2.0), 40 + 150 * std::sin(s * 2.0)},
                             kNow - linger * (1 - s) * 0.9, linger);
    }
    return TrailGeometry::ribbon(
        history.count(), [&](std::int64_t i) { return history.point(i); },
        [&](double x) { return history.opacity(x, kNow); }, style);
}

TEST(TrailRendererTest, GlowsFromStampsLookLikeGlowsBlurredEveryFrame) {
    MemorySettingsStore store;
    const AppState state(store);
    for (const DrawingMode& c : kDrawingModes) {
        const TrailStyle style = styleIn(c);
        for (const bool preview : {true, false}) {
            const auto ribbon = preview ? previewRibbon(style) : arcRibbon(style, state.linger());
            ASSERT_TRUE(ribbon);
            for (const double dpr : {1.0, 2.0}) {
                // 560 x 320 points with y up, the origin 50 in from the left and bottom.
                auto frame = [&](BlurResolution resolution) {
                    QImage image(QSize(560, 320) * dpr, QImage::Format_ARGB32_Premultiplied);
                    image.setDevicePixelRatio(dpr);
                    image.fill(Qt::transparent);
                    QPainter p(&image);
                    p.translate(50, 270);
                    p.scale(1, -1);
                    TrailRenderer::draw(p, ribbon, ribbon->centers.front(), 1.0, {}, style,
                                        resolution);
                    return image;
                };
                const QImage stamped = frame(BlurResolution::reduced);
                const QImage blurred = frame(BlurResolution::reducedBlurred);
                EXPECT_FALSE(isBlank(stamped));
                EXPECT_LE(largestDifference(stamped, blurred), kLargestGlowDifference)
                    << c.name << (preview ? " preview" : " arc") << " at " << dpr;
            }
        }
    }
}

TEST(InkColorTest, DarkensToTheLuminanceCapKeepingHueAndAlpha) {
    const Rgba grey = inkColor({1, 1, 1, 0.7}, 0.3);
    EXPECT_NEAR(grey.r, 0.58383, 1e-5);  // sRGB encoding of linear 0.3
    EXPECT_DOUBLE_EQ(grey.r, grey.g);
    EXPECT_DOUBLE_EQ(grey.g, grey.b);
    EXPECT_DOUBLE_EQ(grey.a, 0.7);

    const Rgba dark{0.3, 0.1, 0.5, 1};
    EXPECT_EQ(inkColor(dark, 0.3), dark);

    const Rgba pink = inkColor({1.0, 65 / 255.0, 179 / 255.0, 1}, 0.3);
    EXPECT_GT(pink.r, pink.b);
    EXPECT_GT(pink.b, pink.g);
}

}  // namespace
}  // namespace vantaro
