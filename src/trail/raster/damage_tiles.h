// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QRect>
#include <QRectF>
#include <QRegion>
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "common/point.h"

namespace vantaro {

// The square tiles of a view that a frame may change: a grid over the view's pixels (y down,
// origin at the top-left corner) in which shapes mark every tile they reach. A frame repaints
// the tiles it marks together with those where the last frame left pixels lit, so that
// everything drawn is also erased, and nothing far from the trail is touched.
class DamageTiles {
public:
    DamageTiles() = default;
    // A grid of `tile` x `tile` tiles over a view of `width` x `height`.
    DamageTiles(int width, int height, int tile);

    int tile() const { return tile_; }
    bool isEmpty() const { return marked_ == 0; }
    // Unmarks every tile.
    void clear();

    // Marks every tile within reach of the path through `points` (a single point marks a disc):
    // `radii` holds each point's reach, and along a segment the reach runs linearly from one
    // end's to the other's. Segments between points of no reach (0) mark nothing.
    void addPath(std::span<const Point> points, std::span<const double> radii);
    // Marks every tile that the segment from `a` to `b` reaches, its reach running linearly from
    // `radiusA` at `a` to `radiusB` at `b`: the convex hull of the discs at its ends.
    void addSegment(Point a, Point b, double radiusA, double radiusB);
    // Marks every tile within `radius` of the segment from `a` to `b`.
    void addSegment(Point a, Point b, double radius) { addSegment(a, b, radius, radius); }
    // Marks every tile that `rect` overlaps.
    void addRect(const QRectF& rect);
    // Marks every tile the other grid marks; everything if that grid is laid out differently
    // (another view size or tile size) and marks anything.
    void unite(const DamageTiles& other);
    bool hasSameGridAs(const DamageTiles& other) const {
        return width_ == other.width_ && height_ == other.height_ && tile_ == other.tile_;
    }

    // Unmarks every marked tile for which `isClear(rect)` holds, `rect` being the tile's
    // rectangle clipped to the view.
    template <typename IsClear>
    void unmarkWhere(IsClear isClear) {
        for (int row = top_; row <= bottom_; ++row) {
            const Span span = spans_[static_cast<size_t>(row)];
            for (int column = span.first; column <= span.last; ++column) {
                std::uint8_t& tile = tiles_[index(column, row)];
                if (tile != 0 && isClear(tileRect(column, row))) {
                    tile = 0;
                    --marked_;
                }
            }
        }
    }

    // The marked tiles, neighbours in a row joined, clipped to the view.
    QRegion region() const;
    // The marked tiles as few rectangles (clipped to the view): runs of neighbouring tiles in a
    // row, joined with the runs below them as long as a rectangle covers at most `waste` times
    // more pixels than the tiles in it (0.25: a quarter more).
    std::vector<QRect> rects(double waste) const;
    // Pixels of the view the marked tiles cover.
    std::int64_t area() const;

private:
    // The columns of a row that may hold marked tiles: none when first > last.
    struct Span {
        int first;
        int last;
    };

    size_t index(int column, int row) const {
        return static_cast<size_t>(row) * static_cast<size_t>(columns_) +
               static_cast<size_t>(column);
    }
    // Marks the tiles from column `first` to `last` of the row.
    void markRun(int row, int first, int last);
    // Calls `f(row, first, last)` for each run of neighbouring marked tiles in a row, row by
    // row from the top, each row from the left; only within the rows' spans.
    template <typename F>
    void forEachRun(F f) const {
        for (int row = top_; row <= bottom_; ++row) {
            const Span span = spans_[static_cast<size_t>(row)];
            for (int column = span.first; column <= span.last;) {
                if (tiles_[index(column, row)] == 0) {
                    ++column;
                    continue;
                }
                const int first = column;
                while (column <= span.last && tiles_[index(column, row)] != 0)
                    ++column;
                f(row, first, column - 1);
            }
        }
    }
    // The tile's rectangle, clipped to the view.
    QRect tileRect(int column, int row) const {
        return QRect(QPoint(column * tile_, row * tile_),
                     QPoint(std::min((column + 1) * tile_, width_) - 1,
                            std::min((row + 1) * tile_, height_) - 1));
    }

    int width_ = 0;
    int height_ = 0;
    int tile_ = 16;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::uint8_t> tiles_;  // row by row; non-zero: marked
    std::vector<Span> spans_;          // a row's marked tiles all lie within its span
    int top_ = 0;                      // rows outside top_ ... bottom_ hold no marked tile
    int bottom_ = -1;
    std::int64_t marked_ = 0;
};

}  // namespace vantaro
