// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QColor>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "trail/raster/blur_resolution.h"
#include "trail/raster/device_view.h"
#include "trail/raster/row_spans.h"

namespace vantaro {

// Working pixels laid over device pixels, for a glow blurred at reduced resolution: each working
// pixel is `reduction` device pixels wide, and the grid spans width x height of them from
// working pixel (left, top). It records where its contents are non-zero, so that scaling them up
// to device pixels (bilinearly, between working pixel centres) can leave out the empty parts.
class ReducedGrid {
public:
    // Bilinear weights are fixed point with this many steps.
    static constexpr int kWeightOne = 256;
    // Device pixels are scaled up in tiles of this size at most; tiles where the contents are
    // zero are left out.
    static constexpr int kTile = 32;

    // The working pixel to the left of (or above) the centre of a device pixel, and the weight
    // (0 ... kWeightOne - 1) of the next one.
    struct Sample {
        int index;
        int weight;
    };

    // The premultiplied colour for each alpha of the grid's contents. The table is kept with
    // those of the last few colours: it stays valid until tint() has been called for 16 others.
    using Tint = std::array<QRgb, 256>;
    static const Tint& tint(const QColor& color);

    ReducedGrid() = default;
    // Covers `area` (device pixels) and `reach` device pixels around it.
    ReducedGrid(const QRectF& area, int reduction, double reach);

    // Device pixels per working pixel for a Gaussian of standard deviation `sigma` device pixels.
    static int reductionFor(double sigma, BlurResolution resolution);

    int width() const { return width_; }
    int height() const { return height_; }
    int reduction() const { return reduction_; }
    size_t size() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_); }

    // Maps the logical coordinates of `view` to working pixels.
    QTransform fromLogical(const DeviceView& view) const;
    Sample column(int deviceX) const { return sample(deviceX, left_); }
    Sample row(int deviceY) const { return sample(deviceY, top_); }

    // Records where each row is non-zero from the contents' alpha: working pixel (x, y) has
    // alpha `first[y * rowStep + x * step]`, and is zero outside `written` (a RowSpans of the
    // grid).
    void findExtents(const std::uint8_t* first, size_t rowStep, size_t step,
                     const RowSpans& written);
    bool rowIsEmpty(int index) const {
        return index < 0 || index >= height_ ||
               rowExtents_[static_cast<size_t>(index)].first >
                   rowExtents_[static_cast<size_t>(index)].second;
    }
    // Device pixels the scaled-up contents cover (zero beyond them).
    QRect deviceRect() const { return deviceRect_; }
    // The samples of `count` device columns from column `first`, all within deviceRect().
    std::span<const Sample> columnSamples(int first, int count) const {
        return std::span(columns_).subspan(static_cast<size_t>(first - deviceRect_.left()),
                                           static_cast<size_t>(count));
    }

    // Calls run(rect) for the parts of `region` (device pixels) where the scaled-up contents
    // are non-zero: tiles, with neighbouring tiles of a row joined into one rect.
    template <typename Run>
    void forEachCoveredRun(const QRect& region, Run&& run) const {
        const int right = region.left() + region.width();
        const int bottom = region.top() + region.height();
        for (int y0 = region.top(); y0 < bottom; y0 += kTile) {
            const int y1 = std::min(y0 + kTile, bottom);
            int x0 = region.left();
            while (x0 < right) {
                int x1 = std::min(x0 + kTile, right);
                if (!covers(x0, x1, y0, y1)) {
                    x0 = x1;
                    continue;
                }
                while (x1 < right && covers(x1, std::min(x1 + kTile, right), y0, y1)) {
                    x1 = std::min(x1 + kTile, right);
                }
                run(QRect(x0, y0, x1 - x0, y1 - y0));
                x0 = x1;
            }
        }
    }

    // Scales the contents up over `rect` (device pixels) row by row, bilinearly. Each working
    // row is first scaled along x once: scaleRow(index, samples, values) fills `valuesPerRow`
    // values from the row's working pixels at the device columns' samples. Every device row y
    // (0 ... rect height - 1) is then produced by blendRow(y, upper, lower, lowerWeight, empty)
    // from the scaled working rows above and below its centre (zeros for rows without
    // contents; `empty` when both are such).
    template <typename Value, typename ScaleRow, typename BlendRow>
    void scaleUpRows(const QRect& rect, size_t valuesPerRow, ScaleRow&& scaleRow,
                     BlendRow&& blendRow) const {
        // The samples worked out with the extents serve every rectangle within deviceRect().
        std::vector<Sample> ownColumns, ownRows;
        std::span<const Sample> columns, rows;
        if (deviceRect_.contains(rect)) {
            columns = columnSamples(rect.left(), rect.width());
            rows = std::span(rows_).subspan(static_cast<size_t>(rect.top() - deviceRect_.top()),
                                            static_cast<size_t>(rect.height()));
        } else {
            ownColumns = samples(rect.left(), rect.width(), left_);
            ownRows = samples(rect.top(), rect.height(), top_);
            columns = ownColumns;
            rows = ownRows;
        }
        struct ScaledRow {
            int index = -1;
            bool empty = true;
            std::vector<Value> values;
        };
        ScaledRow upper, lower;
        upper.values.resize(valuesPerRow);
        lower.values.resize(valuesPerRow);
        auto load = [&](int index, ScaledRow& scaled) {
            const bool wasEmpty = scaled.empty;
            scaled.index = index;
            scaled.empty = rowIsEmpty(index);
            if (!scaled.empty) {
                scaleRow(index, columns, scaled.values.data());
            } else if (!wasEmpty) {
                std::fill(scaled.values.begin(), scaled.values.end(), Value{});
            }
        };
        for (int y = 0; y < rect.height(); ++y) {
            const Sample s = rows[static_cast<size_t>(y)];
            if (upper.index != s.index) {
                if (lower.index == s.index) {
                    std::swap(upper, lower);
                } else {
                    load(s.index, upper);
                }
            }
            if (lower.index != s.index + 1) {
                load(s.index + 1, lower);
            }
            blendRow(y, upper.values.data(), lower.values.data(), s.weight,
                     upper.empty && lower.empty);
        }
    }

private:
    Sample sample(int device, int origin) const;
    // The samples of `count` device pixels from `first`.
    std::vector<Sample> samples(int first, int count, int origin) const;
    // Whether any working pixel sampled for device pixels [x0, x1) x [y0, y1) is non-zero.
    bool covers(int x0, int x1, int y0, int y1) const;

    int reduction_ = 1;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    // The first and last non-zero column of each row; first > last for an empty row.
    std::vector<std::pair<int, int>> rowExtents_;
    QRect deviceRect_;
    // The samples of deviceRect_'s columns and rows.
    std::vector<Sample> columns_;
    std::vector<Sample> rows_;
};

}  // namespace vantaro
