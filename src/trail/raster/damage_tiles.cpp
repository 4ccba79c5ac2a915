// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/damage_tiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace vantaro {
namespace {

// The x-extent of shapes within a horizontal band, widened piece by piece.
struct Extent {
    double top, bottom;
    double left = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();

    bool isEmpty() const { return left > right; }
    void addDisc(Point c, double r) {
        const double dy = std::max({top - c.y, 0.0, c.y - bottom});
        if (dy <= r) {
            const double half = std::sqrt(r * r - dy * dy);
            left = std::min(left, c.x - half);
            right = std::max(right, c.x + half);
        }
    }
    // The part of the line from p to q within the band.
    void addEdge(Point p, Point q) {
        double t0 = 0, t1 = 1;
        const double dy = q.y - p.y;
        if (dy == 0) {
            if (p.y < top || p.y > bottom)
                return;
        } else {
            const double a = (top - p.y) / dy, b = (bottom - p.y) / dy;
            t0 = std::max(t0, std::min(a, b));
            t1 = std::min(t1, std::max(a, b));
            if (t0 > t1)
                return;
        }
        const double x0 = p.x + (q.x - p.x) * t0, x1 = p.x + (q.x - p.x) * t1;
        left = std::min({left, x0, x1});
        right = std::max({right, x0, x1});
    }
};

}  // namespace

DamageTiles::DamageTiles(int width, int height, int tile)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      tile_(std::max(tile, 1)),
      columns_((width_ + tile_ - 1) / tile_),
      rows_((height_ + tile_ - 1) / tile_),
      tiles_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0),
      spans_(static_cast<size_t>(rows_), Span{columns_, -1}),
      top_(rows_) {}

void DamageTiles::clear() {
    for (int row = top_; row <= bottom_; ++row) {
        Span& span = spans_[static_cast<size_t>(row)];
        if (span.first <= span.last) {
            std::fill(tiles_.begin() + index(span.first, row),
                      tiles_.begin() + index(span.last, row) + 1, 0);
        }
        span = {columns_, -1};
    }
    top_ = rows_;
    bottom_ = -1;
    marked_ = 0;
}

void DamageTiles::markRun(int row, int first, int last) {
    if (first > last) {
        return;
    }
    for (int column = first; column <= last; ++column) {
        std::uint8_t& tile = tiles_[index(column, row)];
        marked_ += tile == 0 ? 1 : 0;
        tile = 1;
    }
    Span& span = spans_[static_cast<size_t>(row)];
    span.first = std::min(span.first, first);
    span.last = std::max(span.last, last);
    top_ = std::min(top_, row);
    bottom_ = std::max(bottom_, row);
}

void DamageTiles::addPath(std::span<const Point> points, std::span<const double> radii) {
    if (points.empty() || radii.size() != points.size()) {
        return;
    }
    // Runs of points that stay within a pixel of the tapering segment between their ends (their
    // distance from the chord and their reach beyond the chord's reach there added) make one
    // segment, a pixel wider: far fewer segments to mark on a smooth path.
    constexpr double kTolerance = 1.0;
    auto fits = [&](size_t k, size_t first, size_t last) {
        const Point a = points[first], b = points[last];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length2 = dx * dx + dy * dy;
        const double t = std::clamp(
            length2 > 0 ? ((points[k].x - a.x) * dx + (points[k].y - a.y) * dy) / length2 : 0.0,
            0.0, 1.0);
        const double reach = radii[first] + (radii[last] - radii[first]) * t;
        const double off = std::hypot(a.x + t * dx - points[k].x, a.y + t * dy - points[k].y);
        return off + std::max(radii[k] - reach, 0.0) <= kTolerance;
    };
    // Points that reach nowhere (a faded stretch) join only each other, and their segments
    // mark nothing.
    auto reaches = [&](size_t k) { return radii[k] > 0; };
    size_t start = 0;
    for (size_t end = 1; end < points.size(); ++end) {
        bool extendable = end + 1 < points.size() && reaches(end + 1) == reaches(start) &&
                          reaches(end) == reaches(start);
        for (size_t k = start + 1; extendable && k <= end; ++k) {
            extendable = fits(k, start, end + 1);
        }
        if (!extendable) {
            if (reaches(start) || reaches(end)) {
                addSegment(points[start], points[end], radii[start] + kTolerance,
                           radii[end] + kTolerance);
            }
            start = end;
        }
    }
    if (points.size() == 1) {
        addSegment(points[0], points[0], radii[0]);
    }
}

void DamageTiles::addSegment(Point a, Point b, double radiusA, double radiusB) {
    if (tiles_.empty() || !(radiusA >= 0) || !(radiusB >= 0)) {
        return;
    }
    // The shape is the convex hull of the discs at the ends: the larger disc when it holds the
    // other, otherwise both discs and the quadrilateral between their outer tangents.
    const double length = distance(a, b);
    if (length + std::min(radiusA, radiusB) <= std::max(radiusA, radiusB)) {
        if (radiusB > radiusA) {
            a = b;
            radiusA = radiusB;
        }
        b = a;
        radiusB = radiusA;
    }
    std::array<Point, 4> between{a, b, b, a};
    if (b != a) {
        const Point u{(b.x - a.x) / length, (b.y - a.y) / length};
        const Point across{-u.y, u.x};
        const double cos = (radiusA - radiusB) / length;
        const double sin = std::sqrt(std::max(1 - cos * cos, 0.0));
        const Point n1 = u * cos + across * sin, n2 = u * cos - across * sin;
        between = {a + n1 * radiusA, b + n1 * radiusB, b + n2 * radiusB, a + n2 * radiusA};
    }
    const double t = tile_;
    const int r0 =
        std::max(0, static_cast<int>(std::floor(std::min(a.y - radiusA, b.y - radiusB) / t)));
    const int r1 = std::min(
        rows_ - 1, static_cast<int>(std::floor(std::max(a.y + radiusA, b.y + radiusB) / t)));
    for (int row = r0; row <= r1; ++row) {
        Extent extent{row * t, (row + 1) * t};
        extent.addDisc(a, radiusA);
        extent.addDisc(b, radiusB);
        for (size_t i = 0; i < between.size(); ++i) {
            extent.addEdge(between[i], between[(i + 1) % between.size()]);
        }
        if (extent.isEmpty()) {
            continue;
        }
        markRun(row, std::max(0, static_cast<int>(std::floor(extent.left / t))),
                std::min(columns_ - 1, static_cast<int>(std::floor(extent.right / t))));
    }
}

void DamageTiles::addRect(const QRectF& rect) {
    if (tiles_.empty() || rect.isEmpty()) {
        return;
    }
    const double t = tile_;
    const int c0 = std::max(0, static_cast<int>(std::floor(rect.left() / t)));
    const int c1 = std::min(columns_ - 1, static_cast<int>(std::ceil(rect.right() / t)) - 1);
    const int r0 = std::max(0, static_cast<int>(std::floor(rect.top() / t)));
    const int r1 = std::min(rows_ - 1, static_cast<int>(std::ceil(rect.bottom() / t)) - 1);
    for (int row = r0; row <= r1; ++row) {
        markRun(row, c0, c1);
    }
}

void DamageTiles::unite(const DamageTiles& other) {
    if (!hasSameGridAs(other)) {
        if (!other.isEmpty()) {
            addRect(QRectF(0, 0, width_, height_));
        }
        return;
    }
    other.forEachRun([this](int row, int first, int last) { markRun(row, first, last); });
}

QRegion DamageTiles::region() const {
    // Rows of tiles are bands of the same height, each sorted by x and without overlaps: the
    // order QRegion takes as it is.
    std::vector<QRect> runs;
    forEachRun([&](int row, int first, int last) {
        runs.push_back(tileRect(first, row).united(tileRect(last, row)));
    });
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

std::vector<QRect> DamageTiles::rects(double waste) const {
    struct Joined {
        QRect rect;
        std::int64_t covered = 0;  // pixels of the tiles in it
    };
    auto area = [](const QRect& r) { return std::int64_t(r.width()) * r.height(); };
    // Joins `run` into one of `candidates` if that stays within the waste.
    auto join = [&](std::vector<Joined>& candidates, const QRect& run) -> Joined* {
        for (Joined& j : candidates) {
            if (j.rect.isNull())
                continue;
            const QRect united = j.rect.united(run);
            const std::int64_t covered = j.covered + area(run);
            if (double(area(united)) <= double(covered) * (1 + waste)) {
                j.rect = united;
                j.covered = covered;
                return &j;
            }
        }
        return nullptr;
    };
    std::vector<QRect> rects;
    std::vector<Joined> open;  // reaching down to the row above
    std::vector<Joined> next;  // reaching down to this row
    // Ends a row: what did not reach down into it is done.
    auto endRow = [&] {
        for (const Joined& j : open) {
            if (!j.rect.isNull())
                rects.push_back(j.rect);
        }
        std::swap(open, next);
        next.clear();
    };
    int row = -1;
    forEachRun([&](int runRow, int first, int last) {
        if (runRow != row) {
            endRow();
            // Nothing reaches down across a row without tiles.
            if (runRow != row + 1)
                endRow();
            row = runRow;
        }
        const QRect run = tileRect(first, runRow).united(tileRect(last, runRow));
        if (join(next, run))
            return;
        if (Joined* below = join(open, run)) {
            next.push_back(*below);
            below->rect = QRect();
            return;
        }
        next.push_back({run, area(run)});
    });
    endRow();
    endRow();
    return rects;
}

std::int64_t DamageTiles::area() const {
    std::int64_t pixels = 0;
    forEachRun([&](int row, int first, int last) {
        const QRect r = tileRect(first, row).united(tileRect(last, row));
        pixels += static_cast<std::int64_t>(r.width()) * r.height();
    });
    return pixels;
}

}  // namespace vantaro
