// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/ribbon_layer.h"

#include <cmath>

namespace vantaro {

CoverageRasterizer::Shade RibbonLayer::shadeOf(const ShadedPolygon& polygon,
                                               const QTransform& toTarget) {
    const double change = polygon.opacityTo - polygon.opacityFrom;
    const Point along = polygon.to - polygon.from;
    const double lengthSquared = along.x * along.x + along.y * along.y;
    if (std::abs(change) < 1e-4 || !(lengthSquared > 0)) {
        return {(polygon.opacityFrom + polygon.opacityTo) / 2, 0, 0};
    }
    // opacity(q) = opacityFrom + change x (p - from) . along / |along|^2, with p the logical
    // point of grid point q: p = (m11 qx + m21 qy + dx, m12 qx + m22 qy + dy) of the inverse.
    const QTransform back = toTarget.inverted();
    const double k = change / lengthSquared;
    return {polygon.opacityFrom + k * ((back.dx() - polygon.from.x) * along.x +
                                       (back.dy() - polygon.from.y) * along.y),
            k * (back.m11() * along.x + back.m12() * along.y),
            k * (back.m21() * along.x + back.m22() * along.y)};
}

void RibbonLayer::addGlowAlpha(const QTransform& toTarget, int width, int height,
                               const BoxBlur::Boxes& boxes, BlurResolution resolution,
                               std::uint8_t* alpha, RowSpans& touched) const {
    if (resolution == BlurResolution::reduced && !spine.empty()) {
        SpineGlow::addAlpha(spine, color.alphaF(), toTarget, BoxBlur::variance(boxes), width,
                            height, alpha, touched);
        return;
    }
    addAlpha(toTarget, width, height, alpha);
    BoxBlur::blurAlpha(alpha, width, height, width, boxes);
    touched.add(RowSpans::whole(width, height));
}

}  // namespace vantaro
