// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/coverage_rasterizer.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantaro {

namespace {

// std::floor and std::ceil to int, for values well within int's range: cheaper, as the baseline
// x86-64 instruction set has no rounding instruction.
int floorToInt(double v) {
    // The cast truncates toward zero, which is one too high for negative fractions: -0.5 becomes
    // 0, and since -0.5 < 0 the next line lowers it to -1.
    const int i = static_cast<int>(v);
    return i - (v < i ? 1 : 0);
}
int ceilToInt(double v) {
    const int i = static_cast<int>(v);
    return i + (v > i ? 1 : 0);
}

}  // namespace

// On success the cells hold differences rather than coverage; `fill` sums them along each row and
// zeroes them again, which the next call relies on.
bool CoverageRasterizer::accumulate(std::span<const Point> polygon, int width, int height) {
    if (polygon.size() < 3 || width <= 0 || height <= 0) {
        return false;
    }
    double minX = polygon[0].x, maxX = minX, minY = polygon[0].y, maxY = minY;
    for (const Point& p : polygon) {
        // Written as negated comparisons so that a NaN coordinate, which fails every comparison,
        // is rejected too.
        if (!(std::abs(p.x) <= kFarthest) || !(std::abs(p.y) <= kFarthest)) {
            return false;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Clamping comes before rounding outward to whole pixels: an x-extent of -3.2 to 5.4 on a grid
    // 10 wide gives left 0 and right 6.
    const int left =
        static_cast<int>(std::floor(std::clamp(minX, 0.0, static_cast<double>(width))));
    const int right =
        static_cast<int>(std::ceil(std::clamp(maxX, 0.0, static_cast<double>(width))));
    const int top =
        static_cast<int>(std::floor(std::clamp(minY, 0.0, static_cast<double>(height))));
    const int bottom =
        static_cast<int>(std::ceil(std::clamp(maxY, 0.0, static_cast<double>(height))));
    if (top >= bottom || left >= right) {
        return false;  // nothing of it on the grid
    }
    box_ = {left, top, right - left, bottom - top};
    // The two spare columns take what `addLine` writes for an edge on the right side: at x = width
    // it touches cells width and width + 1.
    const size_t cells = static_cast<size_t>(box_.width + 2) * static_cast<size_t>(box_.height);
    // The buffer only grows. A larger one can be reused with a different row stride because all
    // its cells are zero between fills.
    if (cells_.size() < cells) {
        cells_.assign(cells, 0.0f);
    }
    touched_.reset(box_.width + 2, box_.height);
    const Point origin{static_cast<double>(left), static_cast<double>(top)};
    for (size_t i = 0; i < polygon.size(); ++i) {
        addClippedLine(polygon[i] - origin, polygon[(i + 1) % polygon.size()] - origin);
    }
    return true;
}

void CoverageRasterizer::addClippedLine(Point from, Point to) {
    const double w = box_.width;
    const double h = box_.height;
    // Rows outside the box are not drawn: cut the edge to 0 <= y <= h.
    if ((from.y <= 0 && to.y <= 0) || (from.y >= h && to.y >= h) || from.y == to.y) {
        return;
    }
    auto atY = [&](double y) {
        const double t = (y - from.y) / (to.y - from.y);
        return Point{from.x + (to.x - from.x) * t, y};
    };
    Point a = from, b = to;
    if (a.y < 0)
        a = atY(0);
    if (a.y > h)
        a = atY(h);
    if (b.y < 0)
        b = atY(0);
    if (b.y > h)
        b = atY(h);
    // Split where the edge crosses the box's sides, then move every piece onto or inside them.
    std::array<double, 2> cuts{};
    size_t count = 0;
    for (const double side : {0.0, w}) {
        // The product is negative only when the ends lie strictly on opposite sides, so b.x - a.x
        // is not zero and the cut falls between the ends.
        if ((a.x - side) * (b.x - side) < 0) {
            cuts[count++] = (side - a.x) / (b.x - a.x);
        }
    }
    // An edge running right to left crosses x = w before x = 0, so the cuts must be put in order
    // along the edge.
    if (count == 2 && cuts[0] > cuts[1]) {
        std::swap(cuts[0], cuts[1]);
    }
    // A piece moved to x = 0 still raises the sum for the whole row, while one moved to x = w
    // lands in cells past the last visible pixel.
    auto clampX = [&](Point p) { return Point{std::clamp(p.x, 0.0, w), p.y}; };
    Point start = a;
    for (size_t i = 0; i < count; ++i) {
        const Point cut = a + (b - a) * cuts[i];
        addLine(clampX(start), clampX(cut));
        start = cut;
    }
    addLine(clampX(start), clampX(b));
}

void CoverageRasterizer::addLine(Point from, Point to) {
    if (from.y == to.y) {
        return;
    }
    // Edges going down count positive and edges going up negative, so the row sum returns to 0
    // once a closed polygon has been passed.
    const float direction = from.y < to.y ? 1.0f : -1.0f;
    if (direction < 0) {
        std::swap(from, to);
    }
    const int stride = box_.width + 2;
    const double dxdy = (to.x - from.x) / (to.y - from.y);
    double x = from.x;
    const int firstRow = std::max(floorToInt(from.y), 0);
    const int endRow = std::min(ceilToInt(to.y), box_.height);
    for (int row = firstRow; row < endRow; ++row) {
        float* cells = cells_.data() + static_cast<std::ptrdiff_t>(row) * stride;
        // The height of the edge inside this row: an edge from y = 0.25 to y = 2 gives 0.75 in row
        // 0 and 1 in row 1.
        const double dy = std::min(row + 1.0, to.y) - std::max(static_cast<double>(row), from.y);
        // The edge lies within the box; keep rounding from stepping outside it.
        const double xNext = std::clamp(x + dxdy * dy, 0.0, static_cast<double>(box_.width));
        const float d = static_cast<float>(dy) * direction;
        const double x0 = std::min(x, xNext);
        const double x1 = std::max(x, xNext);
        const int x0i = floorToInt(x0);
        const double x0Floor = x0i;
        const int x1i = ceilToInt(x1);
        const double x1Ceil = x1i;
        touched_.add(row, row, x0i, std::max(x1i, x0i + 1));
        // For a full-height downward edge at x = 2.25, cell 2 gets 0.75 and cell 3 gets 0.25, so
        // the running sum is 0.75 and then 1.
        if (x1i <= x0i + 1) {
            // Within one column: the area right of the edge's midpoint goes to the next cell.
            const float mid = static_cast<float>(0.5 * (x + xNext) - x0Floor);
            cells[x0i] += d - d * mid;
            cells[x0i + 1] += d * mid;
        } else {
            // Across several columns, each cell gets the increase in covered area from the column
            // before, and the shares add up to d. From x = 0.5 to 2.5 with d = 1, the cells get
            // 0.0625, 0.4375, 0.4375 and 0.0625, which sum to 0.0625, 0.5, 0.9375 and 1.
            const double s = 1.0 / (x1 - x0);
            const double x0f = x0 - x0Floor;
            const double a0 = 0.5 * s * (1 - x0f) * (1 - x0f);
            const double x1f = x1 - x1Ceil + 1;
            const double am = 0.5 * s * x1f * x1f;
            cells[x0i] += static_cast<float>(d * a0);
            if (x1i == x0i + 2) {
                cells[x0i + 1] += static_cast<float>(d * (1 - a0 - am));
            } else {
                const double a1 = s * (1.5 - x0f);
                cells[x0i + 1] += static_cast<float>(d * (a1 - a0));
                for (int column = x0i + 2; column < x1i - 1; ++column) {
                    cells[column] += static_cast<float>(d * s);
                }
                const double a2 = a1 + (x1i - x0i - 3) * s;
                cells[x1i - 1] += static_cast<float>(d * (1 - a2 - am));
            }
            cells[x1i] += static_cast<float>(d * am);
        }
        x = xNext;
    }
}

void CoverageRasterizer::shadeRow(float* values, size_t count, const Shade& shade, int x, int y) {
    // The opacity runs linearly along the row: from `start` at the first pixel's centre by
    // `step` a pixel.
    const float start =
        static_cast<float>(shade.at + shade.perY * (y + 0.5) + shade.perX * (x + 0.5));
    const float step = static_cast<float>(shade.perX);
    size_t i = 0;
#if defined(__SSE2__)
    // Clearing the sign bit gives the absolute value, as the sums are negative for polygons wound
    // the other way. The cap at one then handles overlapping parts that add up to more.
    const __m128 signless = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 zero = _mm_setzero_ps();
    const __m128 negligible = _mm_set1_ps(kNegligible);
    const __m128 steps = _mm_mul_ps(_mm_set_ps(3, 2, 1, 0), _mm_set1_ps(step));
    for (; i + 4 <= count; i += 4) {
        const __m128 coverage = _mm_min_ps(_mm_and_ps(_mm_loadu_ps(values + i), signless), one);
        const __m128 opacity = _mm_min_ps(
            _mm_max_ps(_mm_add_ps(_mm_set1_ps(start + step * static_cast<float>(i)), steps), zero),
            one);
        // The comparison yields all-one or all-zero bits per lane, so the AND below either keeps a
        // value or makes it exactly 0.
        const __m128 kept = _mm_cmpge_ps(coverage, negligible);
        _mm_storeu_ps(values + i, _mm_and_ps(_mm_mul_ps(coverage, opacity), kept));
    }
#endif
    // Finishes the pixels left over from the groups of four, or the whole row without SSE2; both
    // loops must apply the same formula.
    for (; i < count; ++i) {
        const float coverage = std::min(std::abs(values[i]), 1.0f);
        const float opacity = std::clamp(start + step * static_cast<float>(i), 0.0f, 1.0f);
        // The threshold tests coverage alone, so a well-covered pixel keeps its value however low
        // its opacity.
        values[i] = coverage < kNegligible ? 0.0f : coverage * opacity;
    }
}

}  // namespace vantaro
