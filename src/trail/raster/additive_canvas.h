// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "trail/raster/device_sprite.h"
#include "trail/raster/device_view.h"
#include "trail/raster/ribbon_layer.h"
#include "trail/raster/summed_glows.h"

namespace vantaro {

// Device pixels that layers and shadows are added into, each channel's sum clamped as the Plus
// mode clamps it, and then drawn onto the painter in one go. Adding everything of a frame that
// is blended with Plus into one canvas gives the same pixels as drawing each piece with Plus.
class AdditiveCanvas {
public:
    // Covers `area` (device pixels) where it is visible in `view`; only the parts of the view's
    // region are worked on (the painter's clip leaves out the rest). When `drawnOn` is the
    // painter the canvas will be drawn with and adding into its device gives the same as drawing
    // (an ARGB32 premultiplied image, Plus at full opacity, whole device pixels), the canvas is
    // that image itself: everything is added straight into it and draw() has nothing left to do.
    AdditiveCanvas(const DeviceView& view, const QRectF& area, QPainter* drawnOn = nullptr);

    bool isEmpty() const { return image_.isNull(); }

    // The layer's polygons, filled by exact-area coverage in its colour.
    void add(const RibbonLayer& layer);
    void add(const SummedGlows& glows);
    // The sprite at its opacity.
    void add(const DeviceSprite& sprite);

    // Draws the canvas with the painter's composition mode and opacity.
    void draw(QPainter& painter) const;

private:
    // The region's spans of canvas row y.
    std::span<const std::pair<int, int>> spansOf(int y) const;

    DeviceView view_;
    QRect rect_;      // device pixels
    QRegion region_;  // device pixels: the parts of rect_ in the view's region
    QImage image_;    // rect_'s pixels: a canvas of its own, or a window on the painter's image
    bool onTarget_ = false;
    // The region in canvas pixels: its rectangles' first and last columns, and for each canvas
    // row the first of them it holds and how many.
    std::vector<std::pair<int, int>> spans_;
    std::vector<std::pair<size_t, size_t>> rowSpans_;
};

}  // namespace vantaro
