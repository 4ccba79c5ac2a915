// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/blurred_alpha.h"

#include <algorithm>
#include <cmath>

#include "common/vector_state.h"
#include "trail/raster/box_blur.h"

namespace vantaro {

// Makes a blurred alpha mask on a reduced grid and scales it up, tinted, to device pixels. Both
// constructors start with layOut, which sizes the grid and the zeroed mask and returns the blur
// boxes. One then paints a shape and blurs its alpha, the other has a ribbon layer write its glow;
// the extents are taken last, from the finished mask. image() and draw() share scaleUp, the first
// for one whole rectangle, the second run by run over the visible region.
BoxBlur::Boxes BlurredAlpha::layOut(const DeviceView& view, const QRectF& area, double blur,
                                    BlurResolution resolution) {
    const double sigma = blur / 2.0 * view.scale;  // device pixels
    const int reduction = ReducedGrid::reductionFor(sigma, resolution);
    // The blur works in grid pixels, so sigma shrinks with the reduction: a blur of 16 at scale 2
    // gives a sigma of 16, and a reduction of 4 would leave 4.
    const BoxBlur::Boxes boxes = BoxBlur::boxesFor(sigma / reduction);
    // One working pixel more than the boxes reach, for the bilinear scale-up.
    grid_ = ReducedGrid(area, reduction, (BoxBlur::reach(boxes) + 1.0) * reduction);
    alpha_.assign(grid_.size(), 0);
    return boxes;
}

BlurredAlpha::BlurredAlpha(const DeviceView& view, const QRectF& area, double blur,
                           BlurResolution resolution, const std::function<void(QPainter&)>& paint) {
    const BoxBlur::Boxes boxes = layOut(view, area, blur, resolution);
    QImage small(grid_.width(), grid_.height(), QImage::Format_ARGB32_Premultiplied);
    // If the image can't be allocated, the mask stays at the zeros from layOut.
    if (small.isNull()) {
        return;
    }
    small.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read below.
        QPainter smallPainter(&small);
        DeviceView::beginGroup(smallPainter, grid_.fromLogical(view));
        paint(smallPainter);
    }
    VectorState::clearUpper();
    for (int y = 0; y < grid_.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        std::uint8_t* out = alpha_.data() + static_cast<size_t>(y) * grid_.width();
        for (int x = 0; x < grid_.width(); ++x) {
            // Only alpha is kept, so the colours used by `paint` don't matter; the colour comes
            // from the tint at drawing time.
            out[x] = static_cast<std::uint8_t>(qAlpha(line[x]));
        }
    }
    BoxBlur::blurAlpha(alpha_.data(), grid_.width(), grid_.height(), grid_.width(), boxes);
    // Taken after the blur, which spreads alpha beyond the painted shape; the whole grid is
    // searched for that reason.
    grid_.findExtents(alpha_.data(), static_cast<size_t>(grid_.width()), 1,
                      RowSpans::whole(grid_.width(), grid_.height()));
}

BlurredAlpha::BlurredAlpha(const DeviceView& view, const QRectF& area, const RibbonLayer& layer,
                           BlurResolution resolution) {
    const BoxBlur::Boxes boxes = layOut(view, area, layer.blur, resolution);
    // Passed to the layer along with the mask, then given to findExtents in place of the whole
    // grid.
    RowSpans written(grid_.width(), grid_.height());
    layer.addGlowAlpha(grid_.fromLogical(view), grid_.width(), grid_.height(), boxes, resolution,
                       alpha_.data(), written);
    grid_.findExtents(alpha_.data(), static_cast<size_t>(grid_.width()), 1, written);
}

// Bilinear scaling in two passes: scaleRow interpolates a working row along x, and blendRow mixes
// two such rows along y and looks the result up in the tint. The target must be at least as large
// as `rect`, whose top-left corner maps to the target's first pixel.
void BlurredAlpha::scaleUp(const QRect& rect, const ReducedGrid::Tint& tint, QImage& target) const {
    constexpr std::uint32_t kOne = ReducedGrid::kWeightOne;
    const int width = rect.width();
    const int gridWidth = grid_.width();
    // Working rows are scaled along x to alpha x kOne.
    auto scaleRow = [&](int index, std::span<const ReducedGrid::Sample> columns,
                        std::uint16_t* values) {
        const std::uint8_t* a = alpha_.data() + static_cast<size_t>(index) * gridWidth;
        // Neighbours outside the grid read as 0, so the mask fades out at its border and an index
        // of -1 is allowed.
        auto at = [&](int i) -> std::uint32_t { return i >= 0 && i < gridWidth ? a[i] : 0; };
        for (size_t x = 0; x < columns.size(); ++x) {
            const std::uint32_t w = static_cast<std::uint32_t>(columns[x].weight);
            values[x] = static_cast<std::uint16_t>(at(columns[x].index) * (kOne - w) +
                                                   at(columns[x].index + 1) * w);
        }
    };
    auto blendRow = [&](int y, const std::uint16_t* u, const std::uint16_t* l, int weight,
                        bool empty) {
        QRgb* line = reinterpret_cast<QRgb*>(target.scanLine(y));
        if (empty) {
            // Empty rows are still written, because the target may hold uninitialised pixels or
            // those of an earlier run.
            std::fill_n(line, width, tint[0]);
            return;
        }
        const std::uint32_t lowerWeight = static_cast<std::uint32_t>(weight);
        const std::uint32_t upperWeight = kOne - lowerWeight;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = u[x] * upperWeight + l[x] * lowerWeight;
            // Both passes multiplied by weights, so v is scaled by 1 << 16; adding half of that
            // rounds to the nearest level, 99.6 to 100 for example.
            line[x] = tint[(v + (1u << 15)) >> 16];
        }
    };
    grid_.scaleUpRows<std::uint16_t>(rect, static_cast<size_t>(width), scaleRow, blendRow);
}

QImage BlurredAlpha::image(const QRect& rect, const QColor& color) const {
    QImage result(rect.size(), QImage::Format_ARGB32_Premultiplied);
    if (!result.isNull()) {
        scaleUp(rect, ReducedGrid::tint(color), result);
    }
    return result;
}

void BlurredAlpha::draw(QPainter& painter, const DeviceView& view, const QColor& color) const {
    const QRect covered = grid_.deviceRect() & view.visible.toAlignedRect();
    if (covered.isEmpty()) {
        return;
    }
    const ReducedGrid::Tint& shadowTint = ReducedGrid::tint(color);
    // One band serves run after run, which saves an allocation each time. A run must fit into it,
    // so it may be no taller than kTile rows.
    QImage band(covered.width(), std::min(ReducedGrid::kTile, covered.height()),
                QImage::Format_ARGB32_Premultiplied);
    if (band.isNull()) {
        return;
    }
    painter.save();
    painter.setWorldTransform(view.deviceToWorld);
    // The rectangles of a QRegion don't overlap, so no pixel gets the shadow blended twice.
    for (const QRect& part : view.region) {
        const QRect r = covered & part;
        if (r.isEmpty()) {
            continue;
        }
        grid_.forEachCoveredRun(r, [&](const QRect& run) {
            scaleUp(run, shadowTint, band);
            // The source rectangle is limited to the run's size, since the rest of the band may
            // hold pixels of an earlier, larger run.
            painter.drawImage(run.topLeft(), band, QRect(QPoint(0, 0), run.size()));
        });
    }
    painter.restore();
}

}  // namespace vantaro
