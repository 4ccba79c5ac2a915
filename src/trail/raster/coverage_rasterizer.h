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

    // Calls visit(x, y, value) for the pixels of [0, width) x [0, height) the polygon covers, row
    // by row, where value = coverage x opacity is in (0, 1]. The polygon is closed implicitly.
    // A polygon with a point that is not finite or lies beyond kFarthest fills nothing.
    template <typename Visit>
    void fill(std::span<const Point> polygon, const Shade& shade, int width, int height,
              Visit&& visit) {
        if (!accumulate(polygon, width, height)) {
            return;
        }
        const int stride = box_.width + 2;
        for (int row = 0; row < box_.height; ++row) {
            float* cells = cells_.data() + static_cast<std::ptrdiff_t>(row) * stride;
            const int y = box_.top + row;
            const double rowOpacity = shade.at + shade.perY * (y + 0.5);
            // Left of the row's first touched cell the sum is 0, and right of its last one it
            // is back to 0 (the polygon is closed).
            const auto [first, last] = touched_.span(row);
            const int end = std::min(last + 1, box_.width);
            float sum = 0;
            for (int column = first; column < end; ++column) {
                sum += cells[column];
                const float coverage = std::min(std::abs(sum), 1.0f);
                if (coverage < kNegligible) {
                    continue;
                }
                const int x = box_.left + column;
                const double opacity = std::clamp(rowOpacity + shade.perX * (x + 0.5), 0.0, 1.0);
                if (opacity > 0) {
                    visit(x, y, coverage * opacity);
                }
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
};

}  // namespace vantaro
