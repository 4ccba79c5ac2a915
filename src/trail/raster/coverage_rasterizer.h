// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "common/point.h"
#include "trail/raster/row_spans.h"

namespace vantaro {

// Antialiased polygon filling by exact area: a pixel's coverage is the part of its unit square
// the polygon covers. Pixel (x, y) is the square from (x, y) to (x + 1, y + 1). Overlapping parts
// of one polygon add up, as do polygons filled one after another into the same pixels, so
// neighbours that share an edge leave no seam.
class CoverageRasterizer {
public:
    // The fill's opacity at a pixel centre (cx, cy): at + perX * cx + perY * cy, clamped to
    // 0 ... 1 (a linear gradient, or a constant when both slopes are 0).
    struct Shade {
        double at = 1.0;
        double perX = 0.0;
        double perY = 0.0;
    };

    // Calls visitRow(y, x, values) for each row of [0, width) x [0, height) the polygon touches:
    // values[i] (a std::span<const float>) is coverage x opacity of pixel (x + i, y), in [0, 1]
    // and 0 where the polygon leaves the pixel (all but) uncovered. The values are gone after
    // the call. The polygon is closed implicitly. A polygon with a point that is not finite or
    // lies beyond kFarthest fills nothing.
    template <typename VisitRow>
    void fill(std::span<const Point> polygon, const Shade& shade, int width, int height,
              VisitRow&& visitRow) {
        if (!accumulate(polygon, width, height)) {
            return;
        }
        const int stride = box_.width + 2;
        if (values_.size() < static_cast<size_t>(stride)) {
            values_.resize(static_cast<size_t>(stride));
        }
        for (int row = 0; row < box_.height; ++row) {
            float* cells = cells_.data() + static_cast<std::ptrdiff_t>(row) * stride;
            const int y = box_.top + row;
            // Left of the row's first touched cell the sum is 0, and right of its last one it
            // is back to 0 (the polygon is closed).
            const auto [first, last] = touched_.span(row);
            const int end = std::min(last + 1, box_.width);
            if (first < end) {
                const size_t count = static_cast<size_t>(end - first);
                float sum = 0;
                for (size_t i = 0; i < count; ++i) {
                    sum += cells[static_cast<size_t>(first) + i];
                    values_[i] = sum;
                }
                shadeRow(values_.data(), count, shade, box_.left + first, y);
                visitRow(y, box_.left + first, std::span<const float>(values_.data(), count));
            }
            // Left as found: every cell zero.
            if (first <= last) {
                std::fill(cells + first, cells + last + 1, 0.0f);
            }
        }
    }

    static constexpr double kFarthest = 1e7;

private:
    // Coverage below this cannot change an 8-bit channel.
    static constexpr float kNegligible = 1.0f / 512;

    struct Box {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };

    // Spreads the polygon's signed area over the cells of its bounding box (clipped to the
    // grid), so that running sums along each row give the coverage. False when nothing of it
    // falls on the grid.
    bool accumulate(std::span<const Point> polygon, int width, int height);
    // Turns the running sums of `count` pixels of row y from column x into coverage x opacity.
    static void shadeRow(float* values, size_t count, const Shade& shade, int x, int y);
    // One edge, in box coordinates with 0 <= x <= box width and 0 <= y <= box height.
    void addLine(Point from, Point to);
    // One edge in box coordinates, clipped to the box: parts left or right of it are moved onto
    // its side, where they still count for the rows they span.
    void addClippedLine(Point from, Point to);

    Box box_;
    // (box width + 2) x box height cells, all zero between fills.
    std::vector<float> cells_;
    // The cells of each row that an edge touched.
    RowSpans touched_;
    // One row's values, as handed to the visitor.
    std::vector<float> values_;
};

}  // namespace vantaro
