// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/draw_shadowed_layers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace vantaro {
namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 160;

// A band across the image from (40, y) to (200, y), 8 points high, fading from 1 to 0.2.
RibbonLayer band(double y, const QColor& color, double blur) {
    RibbonLayer layer;
    layer.color = color;
    layer.blur = blur;
    for (double x = 40; x < 200; x += 40) {
        const Point outline[] = {{x, y - 4}, {x + 40, y - 4}, {x + 40, y + 4}, {x, y + 4}};
        layer.addPolygon(outline, {x, y}, {x + 40, y}, 1.0 - (x - 40) / 200, 1.0 - (x - 0) / 200);
    }
    layer.bounds = QRectF(40, y - 4, 160, 8);
    return layer;
}

QImage render(const std::function<void(QPainter&)>& paint, double devicePixelRatio = 1.0) {
    QImage image(QSize(kWidth, kHeight) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    paint(painter);
    return image;
}

int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest =
                std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

TEST(ShadowedLayersTest, AddedLayersLookLikeEachDrawnOnItsOwn) {
    // Glows of similar size share one working resolution, a small one gets its own; either way
    // the sum must match drawing the layers one after another.
    const std::vector<RibbonLayer> layers = {
        band(70, QColor(255, 40, 40, 200), 28), band(80, QColor(40, 255, 40), 19.6),
        band(90, QColor(40, 40, 255), 6), band(75, QColor(255, 255, 255, 120), 0)};
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage together = render([&](QPainter& p) { drawShadowedLayers(p, layers); }, ratio);
        const QImage apart = render(
            [&](QPainter& p) {
                for (const RibbonLayer& layer : layers) {
                    drawShadowedLayers(p, {&layer, 1});
                }
            },
            ratio);
        // Blurs at different working resolutions approximate the same Gaussian closely.
        EXPECT_LE(largestDifference(together, apart), 6);
        // The glows reach about their blur beyond the bands.
        EXPECT_GT(qAlpha(together.pixel(QPoint(120, 70 - 25) * ratio)), 0);
        EXPECT_EQ(qAlpha(together.pixel(QPoint(120, 70 - 50) * ratio)), 0);
    }
}

TEST(ShadowedLayersTest, NothingChangesOutsideTheClip) {
    const std::vector<RibbonLayer> layers = {band(80, QColor(255, 200, 0), 20)};
    QImage spot(12, 12, QImage::Format_ARGB32_Premultiplied);
    spot.fill(qRgba(0, 0, 200, 200));
    const std::vector<DeviceSprite> sprites = {{spot, {94, 74}, 0.5}};
    // One rectangle, and a region of two parts (the layers and sprites are worked on part by
    // part).
    const QRegion split = QRegion(60, 70, 30, 20) + QRegion(100, 60, 50, 40);
    for (const QRegion& clip : {QRegion(100, 0, 40, kHeight), split}) {
        SCOPED_TRACE(clip.rectCount());
        const QImage clipped = render([&](QPainter& p) {
            p.setClipRegion(clip);
            drawShadowedLayers(p, layers, BlurResolution::reduced, sprites);
        });
        const QImage whole = render(
            [&](QPainter& p) { drawShadowedLayers(p, layers, BlurResolution::reduced, sprites); });
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const QRgb expected = clip.contains(QPoint(x, y)) ? whole.pixel(x, y) : 0u;
                ASSERT_EQ(clipped.pixel(x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST(ShadowedLayersTest, SpritesAddAsQtDrawsImagesWithPlusAtAnOpacity) {
    // Where the sum clamps, a sprite at an opacity adds less than its scaled colour: Qt mixes
    // the clamped sum with what was there.
    QImage spot(12, 12, QImage::Format_ARGB32_Premultiplied);
    spot.fill(qRgba(40, 120, 200, 200));
    for (const double opacity : {1.0, 0.7, 0.5, 0.3}) {
        SCOPED_TRACE(opacity);
        auto onBackground = [&](const std::function<void(QPainter&)>& paint) {
            QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
            image.fill(qRgba(30, 150, 180, 255));
            QPainter painter(&image);
            painter.setCompositionMode(QPainter::CompositionMode_Plus);
            paint(painter);
            return image;
        };
        const std::vector<DeviceSprite> sprites = {{spot, {94, 74}, opacity}};
        const QImage added = onBackground(
            [&](QPainter& p) { drawShadowedLayers(p, {}, BlurResolution::reduced, sprites); });
        const QImage drawn = onBackground([&](QPainter& p) {
            p.setOpacity(opacity);
            p.drawImage(QPoint(94, 74), spot);
        });
        EXPECT_EQ(largestDifference(added, drawn), 0);
    }
}

TEST(ShadowedLayersTest, NormalBlendingPutsTheLayerOverItsGlow) {
    std::vector<RibbonLayer> layers = {band(80, QColor(0, 0, 255), 10)};
    for (ShadedPolygon& polygon : layers[0].polygons) {
        polygon.opacityFrom = polygon.opacityTo = 1;
    }
    const QImage image = render([&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        drawShadowedLayers(p, layers);
    });
    // Inside the opaque band the layer hides its glow; above it the glow shows.
    EXPECT_EQ(image.pixel(45, 80), qRgba(0, 0, 255, 255));
    EXPECT_GT(qAlpha(image.pixel(45, 90)), 0);
    EXPECT_EQ(qRed(image.pixel(45, 90)), 0);
}

}  // namespace
}  // namespace vantaro
