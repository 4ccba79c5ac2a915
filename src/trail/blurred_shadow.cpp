/*
 * Blurs the alpha of a shape group or a shaded layer on a reduced grid and colours it while
 * scaling it back to device pixels. Both constructors go through layOut(), fill alpha_, then call
 * finish(), which blurs it and records where it is non-zero. Colour comes in at image() or draw(),
 * so one blurred shadow can be drawn in several colours. Both rely on scaleUp() for the pixels.
 */
#include "trail/blurred_shadow.h"

#include <algorithm>
#include <cmath>

#include "trail/blur.h"

namespace vantaro {

Blur::Boxes BlurredShadow::layOut(const DeviceView& view, const QRectF& area, double blur,
                                  BlurResolution resolution) {
    // With blur 20 and scale 2, sigma is 20 device pixels; at a reduction of 4 the boxes are then
    // chosen for a sigma of 5 working pixels.
    const double sigma = blur / 2.0 * view.scale;  // device pixels
    const int reduction = WorkingGrid::reductionFor(sigma, resolution);
    const Blur::Boxes boxes = Blur::boxesFor(sigma / reduction);
    // One working pixel more than the boxes reach, for the bilinear scale-up.
    grid_ = WorkingGrid(area, reduction, (Blur::reach(boxes) + 1.0) * reduction);
    // Zeroed because the layer constructor adds onto these values, and because the painting
    // constructor may return before filling them.
    alpha_.assign(grid_.size(), 0);
    return boxes;
}

BlurredShadow::BlurredShadow(const DeviceView& view, const QRectF& area, double blur,
                             BlurResolution resolution,
                             const std::function<void(QPainter&)>& paint) {
    const Blur::Boxes boxes = layOut(view, area, blur, resolution);
    QImage small(grid_.width(), grid_.height(), QImage::Format_ARGB32_Premultiplied);
    if (small.isNull()) {
        return;
    }
    small.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image's pixels are read below.
        QPainter smallPainter(&small);
        DeviceView::beginGroup(smallPainter, grid_.fromLogical(view));
        paint(smallPainter);
    }
    for (int y = 0; y < grid_.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        std::uint8_t* out = alpha_.data() + static_cast<size_t>(y) * grid_.width();
        for (int x = 0; x < grid_.width(); ++x) {
            // The painted colours are dropped here; only coverage matters until a tint is applied.
            out[x] = static_cast<std::uint8_t>(qAlpha(line[x]));
        }
    }
    finish(boxes);
}

BlurredShadow::BlurredShadow(const DeviceView& view, const QRectF& area, const ShadedLayer& layer,
                             BlurResolution resolution) {
    const Blur::Boxes boxes = layOut(view, area, layer.blur, resolution);
    const int width = grid_.width();
    layer.rasterize(grid_.fromLogical(view), width, grid_.height(), [&](int x, int y, float value) {
        std::uint8_t& a = alpha_[static_cast<size_t>(y) * width + x];
        // Overlapping coverage adds up and stops at 255: 200 + 100 gives 255, where a bare byte
        // would wrap to 44.
        a = static_cast<std::uint8_t>(std::min(a + static_cast<int>(value * 255.0f + 0.5f), 255));
    });
    finish(boxes);
}

void BlurredShadow::finish(const Blur::Boxes& boxes) {
    Blur::blurAlpha(alpha_.data(), grid_.width(), grid_.height(), grid_.width(), boxes);
    // Must follow the blur, which spreads alpha into rows and columns that were zero before.
    grid_.findExtents(alpha_.data(), static_cast<size_t>(grid_.width()), 1);
}

void BlurredShadow::scaleUp(const QRect& rect, const WorkingGrid::Tint& tint,
                            QImage& target) const {
    constexpr int kOne = WorkingGrid::kWeightOne;
    const int width = rect.width();
    const int gridWidth = grid_.width();
    std::vector<WorkingGrid::Sample> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        columns[static_cast<size_t>(x)] = grid_.column(rect.left() + x);
    }
    // Working rows are first scaled along x (values x kOne), each once, then every device row
    // blends the two around it.
    struct ScaledRow {
        // The start values agree with each other: a first sample at index -1, above the grid,
        // matches this index and is taken as empty without reading alpha_.
        int index = -1;
        bool empty = true;
        std::vector<std::uint16_t> values;
    };
    ScaledRow upper, lower;
    upper.values.resize(static_cast<size_t>(width));
    lower.values.resize(static_cast<size_t>(width));
    auto scaleRow = [&](int index, ScaledRow& row) {
        row.index = index;
        row.empty = grid_.rowIsEmpty(index);
        if (row.empty) {
            return;
        }
        const std::uint8_t* a = alpha_.data() + static_cast<size_t>(index) * gridWidth;
        // Columns outside the grid count as 0, so the shadow fades out at its sides instead of
        // reading past the row.
        auto at = [&](int i) -> std::uint32_t { return i >= 0 && i < gridWidth ? a[i] : 0; };
        for (int x = 0; x < width; ++x) {
            const WorkingGrid::Sample& c = columns[static_cast<size_t>(x)];
            const std::uint32_t w = static_cast<std::uint32_t>(c.weight);
            row.values[static_cast<size_t>(x)] =
                static_cast<std::uint16_t>(at(c.index) * (kOne - w) + at(c.index + 1) * w);
        }
    };
    for (int y = 0; y < rect.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(target.scanLine(y));
        const WorkingGrid::Sample s = grid_.row(rect.top() + y);
        if (upper.index != s.index) {
            if (lower.index == s.index) {
                // Stepping from rows 3 and 4 to rows 4 and 5 reuses the scaled row 4 as the upper
                // one; only row 5 is then computed, into the buffer that held row 3.
                std::swap(upper, lower);
            } else {
                scaleRow(s.index, upper);
            }
        }
        if (lower.index != s.index + 1) {
            scaleRow(s.index + 1, lower);
        }
        const std::uint32_t lowerWeight = static_cast<std::uint32_t>(s.weight);
        const std::uint32_t upperWeight = kOne - lowerWeight;
        if (upper.empty && (lower.empty || lowerWeight == 0)) {
            // Zero pixels must still be written, since the target may be a fresh uninitialised
            // image or a band holding an earlier run.
            std::fill_n(line, width, tint[0]);
            continue;
        }
        const std::uint16_t* u = upper.values.data();
        const std::uint16_t* l = lower.values.data();
        // scaleRow() leaves old values in the buffer of an empty row, so these flags keep them out
        // of the blend.
        const bool useUpper = !upper.empty;
        const bool useLower = !lower.empty;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v =
                (useUpper ? u[x] * upperWeight : 0) + (useLower ? l[x] * lowerWeight : 0);
            // The shift removes both weightings, along x and along y, which requires kOne squared
            // to be 2^16. Adding half of that first rounds to nearest.
            line[x] = tint[(v + (1u << 15)) >> 16];
        }
    }
}

QImage BlurredShadow::image(const QRect& rect, const QColor& color) const {
    QImage result(rect.size(), QImage::Format_ARGB32_Premultiplied);
    if (!result.isNull()) {
        scaleUp(rect, WorkingGrid::tint(color), result);
    }
    return result;
}

void BlurredShadow::draw(QPainter& painter, const DeviceView& view, const QColor& color) const {
    const QRect region = grid_.deviceRect() & view.visible.toAlignedRect();
    if (region.isEmpty()) {
        return;
    }
    const WorkingGrid::Tint shadowTint = WorkingGrid::tint(color);
    // One band serves all the runs, so a run may be no wider than the region and no taller than
    // the band.
    QImage band(region.width(), std::min(WorkingGrid::kTile, region.height()),
                QImage::Format_ARGB32_Premultiplied);
    if (band.isNull()) {
        return;
    }
    painter.save();
    painter.setWorldTransform(view.deviceToWorld);
    grid_.forEachCoveredRun(region, [&](const QRect& run) {
        scaleUp(run, shadowTint, band);
        // Copies just the run's own size, as the rest of the band can hold pixels of an earlier
        // run.
        painter.drawImage(run.topLeft(), band, QRect(QPoint(0, 0), run.size()));
    });
    painter.restore();
}

}  // namespace vantaro
