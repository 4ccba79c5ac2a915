// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/ribbon_reach.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "trail/ribbon_geometry.h"
#include "trail/spark.h"
#include "trail/trail_renderer.h"

namespace vantaro {

RibbonReach::RibbonReach(const TrailStyle& style) : style_(style) {
    // Room for the most generous estimate of the glow on both sides.
    const double margin =
        TrailStyle::effectOutset(style.baseWidth, style.glowSize) + 8 + 0.35 * style.glowSize;
    const int height = static_cast<int>(std::ceil(2 * margin));
    const int width = height + 200;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A glow worked out at reduced resolution reaches a little further at some positions than
    // at others: the ribbon is drawn at several offsets across a working pixel (the widest glow
    // works at about a third of the glow size) and along a stretch of columns.
    constexpr int kOffsets = 4;
    const double workingPixel = std::max(1.0, 0.35 * style.glowSize);
    for (int level = 0; level < kLevels; ++level) {
        const double opacity = std::ldexp(1.0, -level);
        double farthest = 0;
        for (int offset = 0; offset < kOffsets; ++offset) {
            const double centre = height / 2.0 + workingPixel * offset / kOffsets;
            RibbonGeometry ribbon;
            for (double x = 10; x <= width - 10; x += 2.5) {
                ribbon.centers.push_back({x, centre});
                ribbon.opacities.push_back(opacity);
                ribbon.normals.push_back({0, 1});
                ribbon.profile.push_back(1.0);
            }
            image.fill(Qt::transparent);
            {
                QPainter painter(&image);
                TrailRenderer::draw(painter, ribbon, std::nullopt, 0, {}, style);
            }
            for (int y = 0; y < height; ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 100; x < width - 100; ++x) {
                    if (qAlpha(line[x]) != 0) {
                        farthest = std::max(farthest, std::abs(y + 0.5 - centre) + 0.5);
                        break;
                    }
                }
            }
        }
        // Nothing lit: no reach at this opacity or below.
        reach_[static_cast<size_t>(level)] = farthest > 0 ? farthest + 1 : 0;
    }
    measureSparks();
}

void RibbonReach::measureSparks() {
    constexpr int kSize = 64;
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    const Point centre{kSize / 2.0, kSize / 2.0};
    for (int level = 0; level < kLevels; ++level) {
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            const Spark spark{centre, {0, 0}, std::ldexp(1.0, -level)};
            TrailRenderer::draw(painter, std::nullopt, std::nullopt, 0, std::span(&spark, 1),
                                style_);
        }
        double farthest = 0;
        for (int y = 0; y < kSize; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < kSize; ++x) {
                // To the pixel's far corner.
                if (qAlpha(line[x]) != 0)
                    farthest = std::max(farthest, distance(centre, {x + 0.5, y + 0.5}) + 0.71);
            }
        }
        // A spark is placed to the nearest pixel: up to 0.71 further.
        sparkReach_[static_cast<size_t>(level)] = farthest > 0 ? farthest + 0.71 : 0;
    }
}

double RibbonReach::spark(double life) const {
    // The reach at the nearest brighter life measured.
    const double level = std::clamp(-std::log2(std::max(life, 1e-9)), 0.0, kLevels - 1.0);
    return sparkReach_[static_cast<size_t>(std::floor(level))];
}

bool RibbonReach::isFor(const TrailStyle& style) const {
    return style.core == style_.core && style.inner == style_.inner && style.mid == style_.mid &&
           style.outer == style_.outer && style.baseWidth == style_.baseWidth &&
           style.glowSize == style_.glowSize &&
           style.coreWidthFraction == style_.coreWidthFraction &&
           style.highContrast == style_.highContrast && style.preset == style_.preset &&
           style.taper == style_.taper && style.look == style_.look;
}

double RibbonReach::at(double opacity) const {
    if (!(opacity < 1)) {
        return reach_[0] + 1;
    }
    // Between two measured opacities, the square of a Gaussian glow's reach runs linearly with
    // the logarithm of the opacity.
    const double level = std::clamp(-std::log2(std::max(opacity, 1e-9)), 0.0, kLevels - 1.0);
    const size_t below = static_cast<size_t>(std::floor(level));
    const size_t above = std::min(below + 1, static_cast<size_t>(kLevels - 1));
    const double f = level - static_cast<double>(below);
    const double a = reach_[below], b = reach_[above];
    if (a == 0) {
        return 0;
    }
    // Just above an opacity that lights nothing, the reach is known only at the brighter end.
    if (b == 0) {
        return a + 1;
    }
    return std::sqrt(std::max(a * a + (b * b - a * a) * f, 0.0)) + 1;
}

std::vector<double> RibbonReach::along(std::span<const Point> points,
                                       std::span<const double> opacities) const {
    const size_t n = std::min(points.size(), opacities.size());
    std::vector<double> lengths(n, 0.0);
    for (size_t i = 1; i < n; ++i) {
        lengths[i] = lengths[i - 1] + distance(points[i - 1], points[i]);
    }
    // Each point stands for the path halfway to its neighbours; beyond the ends there is none,
    // so that the glow fades at the ends as it does.
    std::vector<double> weights(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        weights[i] =
            ((i + 1 < n ? lengths[i + 1] : lengths[i]) - (i > 0 ? lengths[i - 1] : 0.0)) / 2;
    }
    // A glow's strength goes with the ribbon's width as much as with its opacity.
    std::vector<double> strengths(n);
    for (size_t j = 0; j < n; ++j) {
        strengths[j] =
            std::clamp(opacities[j], 0.0, 1.0) *
            TrailGeometry::widthProfile(lengths[j] / std::max(lengths.back(), 1e-9), style_.taper) *
            weights[j];
    }
    const double sigma = at(1) / 3;
    const double norm = 1 / (std::sqrt(2 * std::numbers::pi) * sigma);
    std::vector<double> radii(n);
    size_t first = 0;
    for (size_t i = 0; i < n; ++i) {
        while (lengths[i] - lengths[first] > 3 * sigma) {
            ++first;
        }
        double blurred = 0;
        for (size_t j = first; j < n && lengths[j] - lengths[i] <= 3 * sigma; ++j) {
            const double d = (lengths[j] - lengths[i]) / sigma;
            blurred += strengths[j] * norm * std::exp(-d * d / 2);
        }
        // A single point is a disc of the ribbon's full reach; a point whose glow lights nothing
        // reaches nowhere.
        const double reach = n == 1 ? at(opacities[i]) : at(blurred);
        radii[i] = reach > 0 && n > 1 ? reach + 2 : reach;
    }
    return radii;
}

}  // namespace vantaro
