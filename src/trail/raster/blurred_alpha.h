// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <vector>

#include "trail/raster/box_blur.h"
#include "trail/raster/device_view.h"
#include "trail/raster/reduced_grid.h"
#include "trail/raster/ribbon_layer.h"

namespace vantaro {

// The alpha of a group of shapes, blurred to a Gaussian of standard deviation blur / 2 (so its
// visible extent matches the radius `blur`), kept at reduced resolution and scaled up to device
// pixels (bilinearly) only where it is drawn.
class BlurredAlpha {
public:
    // `paint` draws the group in logical coordinates, on a painter whose composition mode is
    // Plus and which it must not change. `area` (device pixels) is where the shadow is wanted;
    // it should reach 1.5 x blur beyond the group.
    BlurredAlpha(const DeviceView& view, const QRectF& area, double blur, BlurResolution resolution,
                 const std::function<void(QPainter&)>& paint);
    // The shadow of a layer's polygons (filled by exact-area coverage), blurred by its `blur`.
    BlurredAlpha(const DeviceView& view, const QRectF& area, const RibbonLayer& layer,
                 BlurResolution resolution);

    // How far the shadow visibly reaches beyond the group: three standard deviations.
    static double reach(double blur) { return 1.5 * blur; }

    // Device pixels the shadow covers (zero beyond them).
    QRect deviceRect() const { return grid_.deviceRect(); }

    // The shadow over `rect` (device pixels) in `color`, premultiplied.
    QImage image(const QRect& rect, const QColor& color) const;

    // Draws the shadow in `color` with the painter's composition mode and opacity, leaving out
    // the parts where it is zero. `view` must be the painter's.
    void draw(QPainter& painter, const DeviceView& view, const QColor& color) const;

private:
    // Lays out the working grid for `area` and returns the blur's boxes in working pixels.
    BoxBlur::Boxes layOut(const DeviceView& view, const QRectF& area, double blur,
                          BlurResolution resolution);
    // The shadow over `rect` (device pixels) into `target` from its top-left pixel.
    void scaleUp(const QRect& rect, const ReducedGrid::Tint& tint, QImage& target) const;

    ReducedGrid grid_;
    std::vector<std::uint8_t> alpha_;  // one value per working pixel
};

}  // namespace vantaro
