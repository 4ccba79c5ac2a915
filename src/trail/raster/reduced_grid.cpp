// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/reduced_grid.h"

#include <cmath>
#include <vector>

namespace vantaro {

// Works out the geometry and tables for scaling a glow from coarse working pixels up to device
// pixels. The constructor lays the grid over an area and fromLogical maps drawing onto it; once
// the contents are written, findExtents records where they are non-zero and prepares the bilinear
// samples for the device rectangle they affect. covers and the scaling in the header read those
// records, so findExtents must run again after the contents change. Tint tables belong to the
// thread, not to a grid.
ReducedGrid::ReducedGrid(const QRectF& area, int reduction, double reach)
    : reduction_(std::max(reduction, 1)) {
    // Rounded outwards to whole working pixels: with a reduction of 4 and a reach of 6, an area
    // from 10 to 30 gives left 1 and right 9, hence a width of 8 covering device pixels 4 to 35.
    left_ = static_cast<int>(std::floor((area.left() - reach) / reduction_));
    top_ = static_cast<int>(std::floor((area.top() - reach) / reduction_));
    const int right = static_cast<int>(std::ceil((area.right() + reach) / reduction_));
    const int bottom = static_cast<int>(std::ceil((area.bottom() + reach) / reduction_));
    width_ = std::max(right - left_, 0);
    height_ = std::max(bottom - top_, 0);
}

int ReducedGrid::reductionFor(double sigma, BlurResolution resolution) {
    if (resolution == BlurResolution::full) {
        return 1;
    }
    // Keeps the Gaussian's deviation near two working pixels once reduced: a sigma of 6 gives 3,
    // while anything below 3 stays at full resolution.
    return std::max(1, static_cast<int>(std::lround(sigma / 2.0)));
}

const ReducedGrid::Tint& ReducedGrid::tint(const QColor& color) {
    // A frame tints with a handful of colours, the same from frame to frame.
    struct Kept {
        QRgb rgba;
        Tint tint;
    };
    constexpr size_t kKept = 16;
    thread_local std::vector<Kept> kept;
    const QRgb rgba = color.rgba();
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].rgba == rgba) {
            return kept[i].tint;
        }
    }
    // Once full, the entries are replaced in turn.
    thread_local size_t next = 0;
    Kept* entry = nullptr;
    if (kept.size() < kKept) {
        // Callers hold references into this vector, and growing it by reallocation would leave
        // them dangling.
        kept.reserve(kKept);  // entries never move
        entry = &kept.emplace_back();
    } else {
        // A hit does not renew an entry, so the table made longest ago is overwritten in place.
        entry = &kept[next];
        next = (next + 1) % kKept;
    }
    entry->rgba = rgba;
    for (int a = 0; a < 256; ++a) {
        // The division rounds down: a colour alpha of 128 at a = 100 gives 50, and at a = 255 the
        // full 128.
        entry->tint[static_cast<size_t>(a)] =
            qPremultiply(qRgba(qRed(rgba), qGreen(rgba), qBlue(rgba), qAlpha(rgba) * a / 255));
    }
    return entry->tint;
}

QTransform ReducedGrid::fromLogical(const DeviceView& view) const {
    QTransform transform = view.toImageAt(QPoint(left_ * reduction_, top_ * reduction_));
    // Applied after the shift to the grid's corner: with a reduction of 4 and left 1, device x 12
    // becomes (12 - 4) / 4 = 2.
    transform *= QTransform::fromScale(1.0 / reduction_, 1.0 / reduction_);
    return transform;
}

ReducedGrid::Sample ReducedGrid::sample(int device, int origin) const {
    // The centre of device pixel d lies at u = (d + 0.5) / reduction - 0.5 - origin working
    // pixels; in units of 1 / (2 x reduction) that is a whole number.
    const int twice = 2 * reduction_;
    const int numerator = 2 * device + 1 - reduction_ - twice * origin;
    // Division truncates towards zero, so negative numerators are rounded down by hand. With a
    // reduction of 4 and origin 0, device pixel 0 has numerator -3, index -1 and remainder 5,
    // which gives weight 160.
    int index = numerator >= 0 ? numerator / twice : -((-numerator + twice - 1) / twice);
    const int remainder = numerator - index * twice;  // 0 ... twice - 1
    int weight = (remainder * kWeightOne + reduction_) / twice;
    // Rounding can reach a full step when the reduction is 256 or more; moving on to the next
    // pixel keeps the weight below kWeightOne.
    if (weight == kWeightOne) {
        ++index;
        weight = 0;
    }
    return {index, weight};
}

std::vector<ReducedGrid::Sample> ReducedGrid::samples(int first, int count, int origin) const {
    std::vector<Sample> result(static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < result.size(); ++i) {
        // A working pixel further on, every `reduction` device pixels, the weights repeat.
        result[i] = i < static_cast<size_t>(reduction_)
                        ? sample(first + static_cast<int>(i), origin)
                        : Sample{result[i - static_cast<size_t>(reduction_)].index + 1,
                                 result[i - static_cast<size_t>(reduction_)].weight};
    }
    return result;
}

void ReducedGrid::findExtents(const std::uint8_t* first, size_t rowStep, size_t step,
                              const RowSpans& written) {
    rowExtents_.resize(static_cast<size_t>(height_));
    int minColumn = width_, maxColumn = -1, minRow = height_, maxRow = -1;
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = first + static_cast<size_t>(y) * rowStep;
        auto at = [&](int x) { return row[static_cast<size_t>(x) * step]; };
        const auto [from, to] = written.span(y);
        int begin = std::max(from, 0);
        const int end = std::min(to + 1, width_);
        // Only the ends are trimmed, so zeros between non-zero pixels stay inside the extent. A
        // row without contents ends with begin > last, the mark of an empty row.
        while (begin < end && at(begin) == 0) {
            ++begin;
        }
        int last = end - 1;
        while (last >= begin && at(last) == 0) {
            --last;
        }
        rowExtents_[static_cast<size_t>(y)] = {begin, last};
        if (begin <= last) {
            minColumn = std::min(minColumn, begin);
            maxColumn = std::max(maxColumn, last);
            minRow = std::min(minRow, y);
            maxRow = std::max(maxRow, y);
        }
    }
    deviceRect_ = QRect();
    // One working pixel is added on each side: with a reduction of 4 and left 1, columns 2 to 5
    // give device pixels 8 to 31. Without contents the rectangle stays empty, and so do the sample
    // tables.
    if (maxRow >= 0) {
        // A device pixel blends the working pixels on either side of its centre.
        deviceRect_ =
            QRect((left_ + minColumn - 1) * reduction_, (top_ + minRow - 1) * reduction_,
                  (maxColumn - minColumn + 3) * reduction_, (maxRow - minRow + 3) * reduction_);
    }
    columns_ = samples(deviceRect_.left(), deviceRect_.width(), left_);
    rows_ = samples(deviceRect_.top(), deviceRect_.height(), top_);
}

// The ranges are half-open and must not be empty. False is certain, but true may include zeros,
// since gaps within a row's extent count as contents.
bool ReducedGrid::covers(int x0, int x1, int y0, int y1) const {
    const int firstColumn = column(x0).index;
    const int lastColumn = column(x1 - 1).index + 1;
    // Samples can fall just outside the grid, where rows have no extent to look up.
    const int firstRow = std::max(row(y0).index, 0);
    const int lastRow = std::min(row(y1 - 1).index + 1, height_ - 1);
    for (int y = firstRow; y <= lastRow; ++y) {
        const auto extent = rowExtents_[static_cast<size_t>(y)];
        if (extent.first <= lastColumn && extent.second >= firstColumn) {
            return true;
        }
    }
    return false;
}

}  // namespace vantaro
