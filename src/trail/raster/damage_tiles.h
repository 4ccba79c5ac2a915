// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QRect>
#include <QRectF>
#include <QRegion>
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
        for (int row = 0; row < rows_ && marked_ > 0; ++row) {
            for (int column = 0; column < columns_; ++column) {
                std::uint8_t& tile =
                    tiles_[static_cast<size_t>(row) * static_cast<size_t>(columns_) +
                           static_cast<size_t>(column)];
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
    bool isMarked(int column, int row) const {
        return tiles_[static_cast<size_t>(row) * static_cast<size_t>(columns_) +
                      static_cast<size_t>(column)] != 0;
    }
    void mark(int column, int row);
    // The tile's rectangle, clipped to the view.
    QRect tileRect(int column, int row) const;

    int width_ = 0;
    int height_ = 0;
    int tile_ = 16;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::uint8_t> tiles_;  // row by row; non-zero: marked
    std::int64_t marked_ = 0;
};

}  // namespace vantaro
