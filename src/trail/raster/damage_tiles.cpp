// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/damage_tiles.h"

#include <algorithm>
#include <cmath>

namespace vantaro {
namespace {

double squaredDistanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

double squaredDistanceToRect(Point p, double left, double top, double right, double bottom) {
    const double dx = std::max({left - p.x, 0.0, p.x - right});
    const double dy = std::max({top - p.y, 0.0, p.y - bottom});
    return dx * dx + dy * dy;
}

// Whether the segment crosses the rectangle (Liang-Barsky clipping).
bool segmentMeetsRect(Point a, Point b, double left, double top, double right, double bottom) {
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    auto clip = [&](double p, double q) {
        if (p == 0) {
            return q >= 0;
        }
        const double r = q / p;
        if (p < 0) {
            if (r > t1) {
                return false;
            }
            t0 = std::max(t0, r);
        } else {
            if (r < t0) {
                return false;
            }
            t1 = std::min(t1, r);
        }
        return true;
    };
    return clip(-dx, a.x - left) && clip(dx, right - a.x) && clip(-dy, a.y - top) &&
           clip(dy, bottom - a.y);
}

// The distance between a segment and a rectangle: zero where they meet, otherwise reached at an
// end of the segment or a corner of the rectangle.
double squaredDistance(Point a, Point b, double left, double top, double right, double bottom) {
    if (segmentMeetsRect(a, b, left, top, right, bottom)) {
        return 0;
    }
    return std::min({squaredDistanceToRect(a, left, top, right, bottom),
                     squaredDistanceToRect(b, left, top, right, bottom),
                     squaredDistanceToSegment({left, top}, a, b),
                     squaredDistanceToSegment({right, top}, a, b),
                     squaredDistanceToSegment({left, bottom}, a, b),
                     squaredDistanceToSegment({right, bottom}, a, b)});
}

// Whether the point lies within `tolerance` of the chord from `a` to `b`.
bool nearChord(Point p, Point a, Point b, double tolerance) {
    return squaredDistanceToSegment(p, a, b) <= tolerance * tolerance;
}

}  // namespace

DamageTiles::DamageTiles(int width, int height, int tile)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      tile_(std::max(tile, 1)),
      columns_((width_ + tile_ - 1) / tile_),
      rows_((height_ + tile_ - 1) / tile_),
      tiles_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0) {}

void DamageTiles::clear() {
    if (marked_ != 0) {
        std::fill(tiles_.begin(), tiles_.end(), 0);
        marked_ = 0;
    }
}

void DamageTiles::mark(int column, int row) {
    std::uint8_t& tile = tiles_[static_cast<size_t>(row) * static_cast<size_t>(columns_) +
                                static_cast<size_t>(column)];
    if (tile == 0) {
        tile = 1;
        ++marked_;
    }
}

void DamageTiles::addPath(std::span<const Point> points, std::span<const double> radii) {
    if (points.empty() || radii.size() != points.size()) {
        return;
    }
    // Runs of points that stay within a pixel of the chord between their ends make one
    // segment, a pixel wider: far fewer segments to test on a smooth path.
    constexpr double kTolerance = 1.0;
    size_t start = 0;
    double radius = radii[0];
    for (size_t end = 1; end < points.size(); ++end) {
        radius = std::max(radius, radii[end]);
        const bool last = end + 1 == points.size();
        bool extendable = !last;
        for (size_t k = start + 1; extendable && k <= end; ++k) {
            extendable = nearChord(points[k], points[start], points[end + 1], kTolerance);
        }
        if (!extendable) {
            addSegment(points[start], points[end], radius + kTolerance);
            start = end;
            radius = radii[end];
        }
    }
    if (points.size() == 1) {
        addSegment(points[0], points[0], radii[0]);
    }
}

void DamageTiles::addSegment(Point a, Point b, double radius) {
    if (tiles_.empty() || !(radius >= 0)) {
        return;
    }
    const double t = tile_;
    const int c0 = std::max(0, static_cast<int>(std::floor((std::min(a.x, b.x) - radius) / t)));
    const int c1 =
        std::min(columns_ - 1, static_cast<int>(std::floor((std::max(a.x, b.x) + radius) / t)));
    const int r0 = std::max(0, static_cast<int>(std::floor((std::min(a.y, b.y) - radius) / t)));
    const int r1 =
        std::min(rows_ - 1, static_cast<int>(std::floor((std::max(a.y, b.y) + radius) / t)));
    // A tile whose centre is close enough is reached whatever its corners; one whose centre is
    // far enough is not; only the tiles in between need the exact test.
    const double halfDiagonal = t * std::sqrt(0.5);
    const double inner = std::max(radius - halfDiagonal, 0.0);
    const double outer = radius + halfDiagonal;
    for (int row = r0; row <= r1; ++row) {
        for (int column = c0; column <= c1; ++column) {
            if (isMarked(column, row)) {
                continue;
            }
            const Point centre{(column + 0.5) * t, (row + 0.5) * t};
            const double d2 = squaredDistanceToSegment(centre, a, b);
            if (d2 > outer * outer) {
                continue;
            }
            if (d2 <= inner * inner || squaredDistance(a, b, column * t, row * t, (column + 1) * t,
                                                       (row + 1) * t) <= radius * radius) {
                mark(column, row);
            }
        }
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
        for (int column = c0; column <= c1; ++column) {
            mark(column, row);
        }
    }
}

void DamageTiles::unite(const DamageTiles& other) {
    if (!hasSameGridAs(other)) {
        if (!other.isEmpty()) {
            addRect(QRectF(0, 0, width_, height_));
        }
        return;
    }
    for (size_t i = 0; i < tiles_.size(); ++i) {
        if (other.tiles_[i] != 0 && tiles_[i] == 0) {
            tiles_[i] = 1;
            ++marked_;
        }
    }
}

QRect DamageTiles::tileRect(int column, int row) const {
    return QRect(column * tile_, row * tile_, tile_, tile_) & QRect(0, 0, width_, height_);
}

QRegion DamageTiles::region() const {
    if (marked_ == 0) {
        return {};
    }
    // Rows of tiles are bands of the same height, each sorted by x and without overlaps: the
    // order QRegion takes as it is.
    std::vector<QRect> runs;
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_;) {
            if (!isMarked(column, row)) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns_ && isMarked(column, row)) {
                ++column;
            }
            runs.push_back(tileRect(first, row).united(tileRect(column - 1, row)));
        }
    }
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
    std::vector<Joined> open;  // reaching down to the last row
    std::vector<Joined> next;  // reaching down to this row
    for (int row = 0; row < rows_ && marked_ > 0; ++row) {
        next.clear();
        for (int column = 0; column < columns_;) {
            if (!isMarked(column, row)) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns_ && isMarked(column, row))
                ++column;
            const QRect run = tileRect(first, row).united(tileRect(column - 1, row));
            if (join(next, run))
                continue;
            if (Joined* below = join(open, run)) {
                next.push_back(*below);
                below->rect = QRect();
                continue;
            }
            next.push_back({run, area(run)});
        }
        for (const Joined& j : open) {
            if (!j.rect.isNull())
                rects.push_back(j.rect);
        }
        std::swap(open, next);
    }
    for (const Joined& j : open)
        rects.push_back(j.rect);
    return rects;
}

std::int64_t DamageTiles::area() const {
    std::int64_t pixels = 0;
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            if (isMarked(column, row)) {
                const QRect r = tileRect(column, row);
                pixels += static_cast<std::int64_t>(r.width()) * r.height();
            }
        }
    }
    return pixels;
}

}  // namespace vantaro
