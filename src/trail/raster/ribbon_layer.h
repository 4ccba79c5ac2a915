// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QColor>
#include <QRectF>
#include <QTransform>
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "common/point.h"
#include "trail/raster/blur_resolution.h"
#include "trail/raster/box_blur.h"
#include "trail/raster/coverage_rasterizer.h"
#include "trail/raster/row_spans.h"
#include "trail/raster/shaded_polygon.h"
#include "trail/raster/spine_glow.h"

namespace vantaro {

// A group of shaded polygons in one colour (whose alpha scales every opacity) with a glow of
// `blur` points beneath it: one ribbon layer. Coordinates are logical; `bounds` contains every
// polygon. `spine` is the centre line the polygons were made around, from which the glow is
// built; without one the glow is the polygons blurred.
struct RibbonLayer {
    QColor color;
    double blur = 0.0;
    std::vector<ShadedPolygon> polygons;
    std::vector<Point> points;  // the polygons' points, one polygon after another
    QRectF bounds;
    std::vector<SpinePoint> spine;

    // Adds a polygon of `outline` with its opacity running from `opacityFrom` at `from` to
    // `opacityTo` at `to`.
    void addPolygon(std::span<const Point> outline, Point from, Point to, double opacityFrom,
                    double opacityTo) {
        polygons.push_back({points.size(), outline.size(), from, to, opacityFrom, opacityTo});
        points.insert(points.end(), outline.begin(), outline.end());
    }

    // Calls visitRow(y, x, values) for every row of a width x height grid a polygon touches:
    // values[i] (a std::span<const float>) is coverage x opacity (0 ... 1) of pixel (x + i, y);
    // the colour's alpha is left to the visitor. A row covered by several polygons is reported
    // once for each. `toTarget` maps logical coordinates to grid pixels; it may scale, flip and
    // translate.
    template <typename VisitRow>
    void rasterize(const QTransform& toTarget, int width, int height, VisitRow&& visitRow) const {
        CoverageRasterizer rasterizer;
        std::vector<Point> mapped;
        for (const ShadedPolygon& polygon : polygons) {
            mapped.clear();
            for (const Point& p : std::span(points).subspan(polygon.first, polygon.count)) {
                mapped.push_back({toTarget.m11() * p.x + toTarget.m21() * p.y + toTarget.dx(),
                                  toTarget.m12() * p.x + toTarget.m22() * p.y + toTarget.dy()});
            }
            rasterizer.fill(mapped, shadeOf(polygon, toTarget), width, height, visitRow);
        }
    }

    // Adds the layer's alpha (0 ... 255, clamped) into a width x height grid of values, row by
    // row without gaps.
    void addAlpha(const QTransform& toTarget, int width, int height, std::uint8_t* alpha) const {
        const float scale = static_cast<float>(color.alphaF() * 255.0);
        rasterize(toTarget, width, height, [&](int y, int x, std::span<const float> values) {
            std::uint8_t* a = alpha + static_cast<size_t>(y) * static_cast<size_t>(width) +
                              static_cast<size_t>(x);
            for (const float value : values) {
                *a = static_cast<std::uint8_t>(
                    std::min(*a + static_cast<int>(value * scale + 0.5f), 255));
                ++a;
            }
        });
    }

    // Adds the layer's glow alpha into a width x height grid of values (rows without gaps, all 0
    // to begin with): the layer's alpha spread as the blur `boxes` (grid pixels) spread it, made
    // from stamps along the spine (BlurResolution::reduced) or by blurring the polygons' alpha.
    // The values it may have changed are marked in `touched`, a RowSpans of the same grid.
    void addGlowAlpha(const QTransform& toTarget, int width, int height,
                      const BoxBlur::Boxes& boxes, BlurResolution resolution, std::uint8_t* alpha,
                      RowSpans& touched) const;

private:
    // The polygon's opacity as a function of grid pixel centres.
    static CoverageRasterizer::Shade shadeOf(const ShadedPolygon& polygon,
                                             const QTransform& toTarget);
};

}  // namespace vantaro
