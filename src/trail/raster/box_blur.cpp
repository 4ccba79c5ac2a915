// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/box_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantaro::BoxBlur {

namespace {

// The division by the box size is a fixed-point multiplication: the box sum plus half the box
// (for rounding) times 2^16 / size, shifted down by 16 bits.
constexpr int kScaleBits = 16;

std::uint32_t boxScale(int radius) {
    return (std::uint32_t{1} << kScaleBits) / static_cast<std::uint32_t>(2 * radius + 1);
}

template <typename Sum>
std::uint8_t boxValue(Sum sum, int radius, std::uint32_t scale) {
    return static_cast<std::uint8_t>(
        ((static_cast<std::uint32_t>(static_cast<Sum>(sum + radius))) * scale) >> kScaleBits);
}

// One box pass over `count` values from `in` to `out` (which may not alias).
void boxPass(const std::uint8_t* in, std::uint8_t* out, int count, int radius) {
    const std::uint32_t scale = boxScale(radius);
    std::uint32_t sum = 0;
    for (int i = 0; i < std::min(radius, count); ++i) {
        sum += in[i];
    }
    for (int i = 0; i < count; ++i) {
        if (i + radius < count) {
            sum += in[i + radius];
        }
        out[i] = boxValue(sum, radius, scale);
        if (i - radius >= 0) {
            sum -= in[i - radius];
        }
    }
}

// One box pass down the columns of `rows` rows of `count` values, from `in` to `out` (rows
// `inStride` and `outStride` bytes apart). All columns advance together, row by row, their sums
// in `Sum`, which must hold 255 x (2 x radius + 1) + radius.
template <typename Sum>
void columnPass(const std::uint8_t* in, std::ptrdiff_t inStride, std::uint8_t* out,
                std::ptrdiff_t outStride, int count, int rows, int radius, Sum* sums) {
    const std::uint32_t scale = boxScale(radius);
    std::fill_n(sums, count, Sum{0});
    auto add = [&](int y) {
        const std::uint8_t* row = in + y * inStride;
        for (int x = 0; x < count; ++x) {
            sums[x] = static_cast<Sum>(sums[x] + row[x]);
        }
    };
    for (int y = 0; y < std::min(radius, rows); ++y) {
        add(y);
    }
    for (int y = 0; y < rows; ++y) {
        if (y + radius < rows) {
            add(y + radius);
        }
        std::uint8_t* row = out + y * outStride;
        for (int x = 0; x < count; ++x) {
            row[x] = boxValue(sums[x], radius, scale);
        }
        if (y - radius >= 0) {
            const std::uint8_t* leaving = in + (y - radius) * inStride;
            for (int x = 0; x < count; ++x) {
                sums[x] = static_cast<Sum>(sums[x] - leaving[x]);
            }
        }
    }
}

// The three column passes, from `area` through `buffer` (count values a row) and back.
template <typename Sum>
void columnPasses(std::uint8_t* area, std::ptrdiff_t stride, std::uint8_t* buffer, int count,
                  int rows, const Boxes& boxes) {
    std::vector<Sum> sums(static_cast<size_t>(count));
    columnPass(area, stride, buffer, count, count, rows, boxes[0], sums.data());
    columnPass(buffer, count, area, stride, count, rows, boxes[1], sums.data());
    columnPass(area, stride, buffer, count, count, rows, boxes[2], sums.data());
}

}  // namespace

Boxes boxesFor(double sigma) {
    if (!(sigma > 0)) {
        return {0, 0, 0};
    }
    // Boxes of the odd widths w and w + 2 around the ideal width, as many of the smaller as
    // brings the total variance (w^2 - 1) / 12 per box nearest to sigma^2.
    constexpr int kPasses = 3;
    const double variance = sigma * sigma;
    int smaller = static_cast<int>(std::floor(std::sqrt(12.0 * variance / kPasses + 1.0)));
    if (smaller % 2 == 0) {
        --smaller;
    }
    const double ideal =
        (12.0 * variance - kPasses * smaller * smaller - 4.0 * kPasses * smaller - 3.0 * kPasses) /
        (-4.0 * smaller - 4.0);
    const int count = std::clamp(static_cast<int>(std::lround(ideal)), 0, kPasses);
    Boxes boxes{};
    for (int pass = 0; pass < kPasses; ++pass) {
        const int width = pass < count ? smaller : smaller + 2;
        boxes[static_cast<size_t>(pass)] = (width - 1) / 2;
    }
    return boxes;
}

void blurAlpha(std::uint8_t* alpha, int width, int height, int stride, const Boxes& boxes) {
    if (reach(boxes) <= 0 || width <= 0 || height <= 0) {
        return;
    }
    // The passes spread each value by the sum of their radii; everything further from a
    // non-zero value stays 0, so only the rows and columns within that reach are worked on.
    const int spread = reach(boxes);
    std::vector<std::uint8_t> scratch(static_cast<size_t>(std::max(width, height)));
    int firstRow = height, lastRow = -1, firstColumn = width, lastColumn = -1;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = alpha + static_cast<std::ptrdiff_t>(y) * stride;
        int first = 0;
        while (first < width && row[first] == 0) {
            ++first;
        }
        if (first == width) {
            continue;
        }
        int last = width - 1;
        while (row[last] == 0) {
            --last;
        }
        const int from = std::max(first - spread, 0);
        const int count = std::min(last + spread, width - 1) - from + 1;
        for (const int radius : boxes) {
            if (radius > 0) {
                boxPass(row + from, scratch.data(), count, radius);
                std::copy_n(scratch.data(), count, row + from);
            }
        }
        firstRow = std::min(firstRow, y);
        lastRow = y;
        firstColumn = std::min(firstColumn, from);
        lastColumn = std::max(lastColumn, from + count - 1);
    }
    if (lastRow < 0) {
        return;
    }
    const int top = std::max(firstRow - spread, 0);
    const int rows = std::min(lastRow + spread, height - 1) - top + 1;
    const int count = lastColumn - firstColumn + 1;
    std::uint8_t* area = alpha + static_cast<std::ptrdiff_t>(top) * stride + firstColumn;
    std::vector<std::uint8_t> buffer(static_cast<size_t>(count) * rows);
    // Sixteen-bit sums, when they cannot overflow, run twice as many columns at a time.
    if (*std::max_element(boxes.begin(), boxes.end()) <= 127) {
        columnPasses<std::uint16_t>(area, stride, buffer.data(), count, rows, boxes);
    } else {
        columnPasses<std::uint32_t>(area, stride, buffer.data(), count, rows, boxes);
    }
    for (int y = 0; y < rows; ++y) {
        std::copy_n(buffer.data() + static_cast<std::ptrdiff_t>(y) * count, count,
                    area + static_cast<std::ptrdiff_t>(y) * stride);
    }
}

}  // namespace vantaro::BoxBlur
