// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/vector_state.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "trail/make_trail_style.h"
#include "trail/point_history.h"
#include "trail/raster/damage_tiles.h"
#include "trail/ribbon_geometry.h"
#include "trail/ribbon_reach.h"
#include "trail/spark.h"
#include "trail/trail_renderer.h"
#include "trail/trail_style.h"

namespace vantaro {
namespace {

constexpr double kNow = 100.0;

// A realistic trail in the default style: 192 samples, newest first, over about 300 points of a
// curving path recorded during the last linger time, plus 20 sparks around the head.
struct TrailScene {
    PointHistory history;
    std::vector<Spark> sparks;
    TrailStyle style;

    TrailScene() {
        MemorySettingsStore store;
        const AppState state(store);
        style = makeTrailStyle(state);
        const int n = static_cast<int>(PointHistory::kWorkingCapacity);
        // Oldest first: a 2-radian arc of radius 150, 300 points long.
        for (int i = 0; i < n; ++i) {
            const double s = static_cast<double>(i) / (n - 1);  // 0 oldest ... 1 newest
            const double angle = s * 2.0;
            const Point p{300 + 150 * std::cos(angle), 200 + 150 * std::sin(angle)};
            history.insertNewest(p, kNow - state.linger() * (1 - s) * 0.9, state.linger());
        }
        for (int i = 0; i < 20; ++i) {
            const double a = i * 0.7;
            sparks.push_back(
                {history.point(0) + Point{-8.0 * i * std::cos(a), -6.0 * i * std::sin(a)},
                 {},
                 1.0 - i * 0.045});
        }
    }

    std::optional<RibbonGeometry> ribbon() const {
        return TrailGeometry::ribbon(
            history.count(), [this](std::int64_t i) { return history.point(i); },
            [this](double x) { return history.opacity(x, kNow); }, style);
    }

    // The frame loop's effect bounds: every sample and spark, outset by the glow's reach.
    QRectF effectBounds() const {
        double minX = history.point(0).x, maxX = minX, minY = history.point(0).y, maxY = minY;
        auto grow = [&](Point p) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        };
        for (std::int64_t i = 0; i < history.count(); ++i) {
            grow(history.point(i));
        }
        for (const Spark& spark : sparks) {
            grow(spark.position);
        }
        const double outset = TrailStyle::effectOutset(style.baseWidth, style.glowSize);
        return QRectF(minX - outset, minY - outset, maxX - minX + 2 * outset,
                      maxY - minY + 2 * outset);
    }
};

// One whole drawing pass into an image covering the effect bounds: clear, build the ribbon, draw.
void runTrailFrames(benchmark::State& state, BlurResolution resolution) {
    const TrailScene scene;
    const double dpr = static_cast<double>(state.range(0));
    const QRectF bounds = scene.effectBounds();
    QImage image((bounds.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // y up, with the bounds' lower-left corner at the image's lower-left corner.
        painter.translate(-bounds.left(), bounds.height() + bounds.top());
        painter.scale(1, -1);
        const auto ribbon = scene.ribbon();
        TrailRenderer::draw(painter, ribbon, scene.history.point(0), scene.history.opacity(0, kNow),
                            scene.sparks, scene.style, resolution);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pixels"] = image.width() * image.height();
}

void BM_TrailFrame(benchmark::State& state) {
    runTrailFrames(state, BlurResolution::reduced);
}
BENCHMARK(BM_TrailFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same frame as the live view repaints it: only the tiles the trail reaches (points, y down
// in the image) are cleared and drawn.
void BM_TrailFrameTiles(benchmark::State& state) {
    const TrailScene scene;
    const double dpr = static_cast<double>(state.range(0));
    const QRectF bounds = scene.effectBounds();
    QImage image((bounds.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    const int width = static_cast<int>(std::ceil(bounds.width()));
    const int height = static_cast<int>(std::ceil(bounds.height()));
    DamageTiles tiles(width, height, static_cast<int>(std::lround(16 / dpr)));
    auto inImage = [&](Point p) {
        return Point{p.x - bounds.left(), bounds.height() + bounds.top() - p.y};
    };
    std::vector<Point> path;
    std::vector<double> opacities;
    for (std::int64_t i = 0; i < scene.history.count(); ++i) {
        path.push_back(inImage(scene.history.point(i)));
        opacities.push_back(scene.history.opacity(static_cast<double>(i), kNow));
    }
    // Made once per style in the program too (it draws trails to measure them).
    static const RibbonReach reach(scene.style);
    tiles.addPath(path, reach.along(path, opacities));
    tiles.addSegment(path[0], path[0], TrailStyle::tipBloomRadius(scene.style.baseWidth) + 1);
    for (const Spark& spark : scene.sparks) {
        tiles.addSegment(inImage(spark.position), inImage(spark.position), reach.spark(spark.life));
    }
    const QRegion region = tiles.region();
    for (auto _ : state) {
        for (const QRect& r : region) {
            const QRect device(
                QPoint(static_cast<int>(r.left() * dpr), static_cast<int>(r.top() * dpr)),
                QSize(static_cast<int>(r.width() * dpr), static_cast<int>(r.height() * dpr)));
            const QRect part = device & image.rect();
            for (int y = part.top(); y <= part.bottom(); ++y) {
                std::memset(image.scanLine(y) + part.left() * 4, 0,
                            static_cast<size_t>(part.width()) * 4);
            }
        }
        QPainter painter(&image);
        painter.setClipRegion(region);
        painter.translate(-bounds.left(), bounds.height() + bounds.top());
        painter.scale(1, -1);
        const auto ribbon = scene.ribbon();
        TrailRenderer::draw(painter, ribbon, scene.history.point(0), scene.history.opacity(0, kNow),
                            scene.sparks, scene.style);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pixels"] = static_cast<double>(tiles.area()) * dpr * dpr;
}
BENCHMARK(BM_TrailFrameTiles)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_TrailFrameFullResBlur(benchmark::State& state) {
    runTrailFrames(state, BlurResolution::full);
}
BENCHMARK(BM_TrailFrameFullResBlur)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RibbonBuild(benchmark::State& state) {
    const TrailScene scene;
    VectorState::clearUpper();  // as the trail view does after painting, before the ribbon
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.ribbon());
    }
}
BENCHMARK(BM_RibbonBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantaro
