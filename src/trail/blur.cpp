#include "trail/blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantaro::Blur {

namespace {

// One box pass over `count` values from `in` to `out` (which may not alias). The division by
// the box size is a fixed-point multiplication.
void boxPass(const std::uint8_t* in, std::uint8_t* out, int count, int radius) {
    const int size = 2 * radius + 1;
    const std::uint64_t scale = (std::uint64_t{1} << 24) / static_cast<std::uint64_t>(size);
    std::uint64_t sum = 0;
    for (int i = 0; i < std::min(radius, count); ++i) {
        sum += in[i];
    }
    for (int i = 0; i < count; ++i) {
        if (i + radius < count) {
            sum += in[i + radius];
        }
        out[i] = static_cast<std::uint8_t>((sum * scale + (std::uint64_t{1} << 23)) >> 24);
        if (i - radius >= 0) {
            sum -= in[i - radius];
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
    std::vector<std::uint8_t> scratch(static_cast<size_t>(std::max(width, height)));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = alpha + static_cast<std::ptrdiff_t>(y) * stride;
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(row, scratch.data(), width, radius);
            std::copy_n(scratch.data(), width, row);
        }
    }
    // Columns: gather each into the scratch line so the passes run on contiguous memory.
    std::vector<std::uint8_t> column(static_cast<size_t>(height));
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            column[y] = alpha[static_cast<std::ptrdiff_t>(y) * stride + x];
        }
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(column.data(), scratch.data(), height, radius);
            std::copy_n(scratch.data(), height, column.data());
        }
        for (int y = 0; y < height; ++y) {
            alpha[static_cast<std::ptrdiff_t>(y) * stride + x] = column[y];
        }
    }
}

}  // namespace vantaro::Blur
