#include "trail/blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantaro::Blur {

namespace {

// The division by the box size is a fixed-point multiplication with this many bits; a box sum
// times the factor stays below 2^24.
constexpr int kScaleBits = 16;

std::uint32_t boxScale(int radius) {
    return (std::uint32_t{1} << kScaleBits) / static_cast<std::uint32_t>(2 * radius + 1);
}

std::uint8_t boxValue(std::uint32_t sum, std::uint32_t scale) {
    return static_cast<std::uint8_t>((sum * scale + (std::uint32_t{1} << (kScaleBits - 1))) >>
                                     kScaleBits);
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
        out[i] = boxValue(sum, scale);
        if (i - radius >= 0) {
            sum -= in[i - radius];
        }
    }
}

// One box pass down the columns of `rows` rows of `count` values, from `in` to `out` (rows
// `inStride` and `outStride` bytes apart). All columns advance together, row by row.
void columnPass(const std::uint8_t* in, std::ptrdiff_t inStride, std::uint8_t* out,
                std::ptrdiff_t outStride, int count, int rows, int radius,
                std::vector<std::uint32_t>& sums) {
    const std::uint32_t scale = boxScale(radius);
    std::fill_n(sums.begin(), count, 0u);
    auto add = [&](int y) {
        const std::uint8_t* row = in + y * inStride;
        for (int x = 0; x < count; ++x) {
            sums[static_cast<size_t>(x)] += row[x];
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
            row[x] = boxValue(sums[static_cast<size_t>(x)], scale);
        }
        if (y - radius >= 0) {
            const std::uint8_t* leaving = in + (y - radius) * inStride;
            for (int x = 0; x < count; ++x) {
                sums[static_cast<size_t>(x)] -= leaving[x];
            }
        }
    }
}

}  // namespace

int boxRadius(double sigma) {
    if (!(sigma > 0)) {
        return 0;
    }
    return std::max(
        1, static_cast<int>(std::lround((std::sqrt(1.0 + 4.0 * sigma * sigma) - 1.0) / 2.0)));
}

void blurAlpha(std::uint8_t* alpha, int width, int height, int stride, int radius) {
    if (radius <= 0 || width <= 0 || height <= 0) {
        return;
    }
    // Three passes spread each value 3 r places; everything further from a non-zero value
    // stays 0, so only the rows and columns within that reach are worked on.
    const int spread = 3 * radius;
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
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(row + from, scratch.data(), count, radius);
            std::copy_n(scratch.data(), count, row + from);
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
    std::vector<std::uint32_t> sums(static_cast<size_t>(count));
    columnPass(area, stride, buffer.data(), count, count, rows, radius, sums);
    columnPass(buffer.data(), count, area, stride, count, rows, radius, sums);
    columnPass(area, stride, buffer.data(), count, count, rows, radius, sums);
    for (int y = 0; y < rows; ++y) {
        std::copy_n(buffer.data() + static_cast<std::ptrdiff_t>(y) * count, count,
                    area + static_cast<std::ptrdiff_t>(y) * stride);
    }
}

}  // namespace vantaro::Blur
