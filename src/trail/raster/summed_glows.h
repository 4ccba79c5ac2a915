// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "trail/raster/device_view.h"
#include "trail/raster/reduced_grid.h"
#include "trail/raster/ribbon_layer.h"
#include "trail/raster/row_spans.h"

namespace vantaro {

// The glows of several layers that are added up (Plus): each layer's alpha blurred by its own
// `blur` and tinted with its colour, summed at one working resolution (the one the smallest blur
// needs) and scaled up to device pixels in a single pass. Best for glows of similar size.
class SummedGlows {
public:
    // Every layer's blur must be above 0. `area` (device pixels) is where the glows are wanted.
    SummedGlows(const DeviceView& view, const QRectF& area,
                std::span<const RibbonLayer* const> layers, BlurResolution resolution);
    // Hands its working pixels, zeroed where they were written, back for the next glow.
    ~SummedGlows();
    SummedGlows(SummedGlows&&) noexcept = default;
    SummedGlows& operator=(SummedGlows&&) = delete;

    // Device pixels the glows cover (zero beyond them).
    QRect deviceRect() const { return grid_.deviceRect(); }

    // Adds the glows into `canvas` (premultiplied; each channel's sum clamped, as Plus adds),
    // whose top-left pixel is device pixel `origin`, within `region` (device pixels).
    void addTo(QImage& canvas, QPoint origin, const QRegion& region) const;

private:
    // Scales up the glows over `rect` (device pixels) and adds them into `canvas` from `at`.
    void scaleUpAdding(const QRect& rect, QImage& canvas, QPoint at) const;

    // Working pixels a widened row has on either side of the grid's.
    static constexpr int kPad = 2;
    // Where working pixel `index` (-kPad ... width + kPad - 2) lies in a widened row.
    int widened(int index) const;

    // Working pixel buffers no glow is using, all zero.
    static std::vector<std::vector<QRgb>>& sparePixels();

    ReducedGrid grid_;
    std::vector<QRgb> pixels_;  // premultiplied, one per working pixel (maybe more, all zero)
    RowSpans written_;          // the working pixels the layers wrote to
    // For each column of grid_.deviceRect(): the offset in a widened row of the pair of working
    // pixels it blends, and their weights (each for four channels).
    std::vector<size_t> pairs_;
    std::vector<std::array<std::uint16_t, 8>> weights_;
};

}  // namespace vantaro
