// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/damage_tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace vantaro {
namespace {

// How far the tile lies outside the segment's reach, which runs linearly from `ra` at `a` to
// `rb` at `b`, by sampling both finely: at most about 0.1 too large.
double sampledGap(Point a, Point b, double ra, double rb, const QRect& tile) {
    double best = 1e9;
    for (int i = 0; i <= 256; ++i) {
        const double t = i / 256.0;
        const Point p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        const double dx = std::max({tile.left() - p.x, 0.0, p.x - (tile.left() + tile.width())});
        const double dy = std::max({tile.top() - p.y, 0.0, p.y - (tile.top() + tile.height())});
        best = std::min(best, std::hypot(dx, dy) - (ra + (rb - ra) * t));
    }
    return best;
}

// Whether every pixel of the tile at (x, y) is in the region.
bool covers(const QRegion& region, int x, int y, int tile) {
    return region.intersected(QRect(x, y, tile, tile)) == QRegion(QRect(x, y, tile, tile));
}

TEST(DamageTilesTest, ASegmentMarksExactlyTheTilesWithinItsReach) {
    struct Case {
        Point a, b;
        double ra, rb;
    };
    for (const Case& c :
         {Case{{100, 100}, {100, 100}, 30, 30}, Case{{20, 30}, {300, 200}, 64, 64},
          Case{{300, 40}, {40, 220}, 12.5, 12.5}, Case{{-50, 100}, {150, -20}, 40, 40},
          Case{{160, 10}, {160, 230}, 0, 0}, Case{{40, 200}, {280, 60}, 50, 4},
          Case{{250, 120}, {60, 130}, 0, 70}, Case{{150, 120}, {170, 125}, 60, 30},
          Case{{150, 120}, {151, 121}, 10, 40}}) {
        DamageTiles tiles(320, 240, 16);
        tiles.addSegment(c.a, c.b, c.ra, c.rb);
        const QRegion region = tiles.region();
        for (int y = 0; y < 240; y += 16) {
            for (int x = 0; x < 320; x += 16) {
                const double gap = sampledGap(c.a, c.b, c.ra, c.rb, QRect(x, y, 16, 16));
                if (covers(region, x, y, 16)) {
                    EXPECT_LE(gap, 0.1) << x << "," << y << " r " << c.ra << "-" << c.rb;
                } else {
                    EXPECT_GT(gap, -0.1) << x << "," << y << " r " << c.ra << "-" << c.rb;
                    EXPECT_TRUE(region.intersected(QRect(x, y, 16, 16)).isEmpty());
                }
            }
        }
    }
}

TEST(DamageTilesTest, APathMarksItsSegmentsTilesAndHardlyMore) {
    // A smooth arc of closely spaced points, as the trail's history holds them, its reach
    // shrinking towards the tail and nothing over the faded last third.
    std::vector<Point> arc;
    std::vector<double> radii;
    for (int i = 0; i <= 200; ++i) {
        const double angle = 2.0 * i / 200;
        arc.push_back({400 + 250 * std::cos(angle), 300 + 250 * std::sin(angle)});
        radii.push_back(std::max(40 - 0.3 * i, 0.0));
    }
    DamageTiles path(800, 600, 16);
    path.addPath(arc, radii);
    DamageTiles inner(800, 600, 16), outer(800, 600, 16);
    for (size_t i = 0; i + 1 < arc.size(); ++i) {
        if (radii[i] == 0 && radii[i + 1] == 0)
            continue;
        inner.addSegment(arc[i], arc[i + 1], radii[i], radii[i + 1]);
        // The path's segments may lie a point off the arc and are a point wider.
        outer.addSegment(arc[i], arc[i + 1], radii[i] + 2, radii[i + 1] + 2);
    }
    EXPECT_TRUE((inner.region() - path.region()).isEmpty());
    EXPECT_TRUE((path.region() - outer.region()).isEmpty());
    // Joining the points costs hardly a tile, and the band is far from a bounding rectangle.
    EXPECT_LT(path.area(), inner.area() * 105 / 100);
    const QRect bounds = path.region().boundingRect();
    EXPECT_LT(path.area(), bounds.width() * bounds.height() * 4 / 10);
    // The faded stretch marks nothing.
    EXPECT_FALSE(path.region().contains(QPoint(int(arc.back().x), int(arc.back().y))));
}

TEST(DamageTilesTest, TilesAreClippedToTheViewAndUniteWithEarlierOnes) {
    DamageTiles tiles(100, 50, 16);
    EXPECT_TRUE(tiles.isEmpty());
    tiles.addRect(QRectF(90, 40, 30, 30));
    EXPECT_TRUE((tiles.region() ^ QRegion(QRect(80, 32, 20, 18))).isEmpty());
    EXPECT_EQ(tiles.area(), 20 * 18);

    DamageTiles last(100, 50, 16);
    last.addSegment({5, 5}, {5, 5}, 1);
    tiles.unite(last);
    EXPECT_TRUE(
        (tiles.region() ^ (QRegion(QRect(80, 32, 20, 18)) + QRect(0, 0, 16, 16))).isEmpty());
    EXPECT_EQ(tiles.area(), 20 * 18 + 16 * 16);

    tiles.clear();
    EXPECT_TRUE(tiles.isEmpty());
    EXPECT_TRUE(tiles.region().isEmpty());
    // Entirely outside: nothing.
    tiles.addSegment({-100, -100}, {-50, -80}, 10);
    tiles.addRect(QRectF(200, 0, 10, 10));
    EXPECT_TRUE(tiles.isEmpty());

    // Tiles of another layout that mark anything stand for the whole view.
    DamageTiles finer(100, 50, 8);
    finer.addRect(QRectF(0, 0, 1, 1));
    tiles.unite(finer);
    EXPECT_EQ(tiles.area(), 100 * 50);
}

}  // namespace
}  // namespace vantaro

namespace vantaro {
namespace {

TEST(DamageTilesRectsTest, FewRectanglesCoverEveryTileWithinTheWaste) {
    struct Case {
        const char* name;
        std::function<void(DamageTiles&)> mark;
        size_t maximumRects;
    };
    for (const Case& c :
         {Case{"block", [](DamageTiles& t) { t.addRect(QRectF(40, 40, 100, 60)); }, 1},
          Case{"two blobs",
               [](DamageTiles& t) {
                   t.addSegment({50, 50}, {50, 50}, 20);
                   t.addSegment({300, 200}, {300, 200}, 20);
               },
               12},
          Case{"diagonal",
               [](DamageTiles& t) {
                   t.addSegment({20, 20}, {380, 280}, 30);
               },
               40},
          Case{"ring",
               [](DamageTiles& t) {
                   for (int i = 0; i < 64; ++i) {
                       const double a = i * 2 * std::numbers::pi / 64;
                       const double b = (i + 1) * 2 * std::numbers::pi / 64;
                       t.addSegment({200 + 100 * std::cos(a), 150 + 100 * std::sin(a)},
                                    {200 + 100 * std::cos(b), 150 + 100 * std::sin(b)}, 20);
                   }
               },
               60}}) {
        DamageTiles tiles(400, 300, 8);
        c.mark(tiles);
        const std::vector<QRect> rects = tiles.rects(0.25);
        QRegion covered;
        std::int64_t area = 0;
        for (const QRect& r : rects) {
            covered += r;
            area += std::int64_t(r.width()) * r.height();
            EXPECT_TRUE(QRect(0, 0, 400, 300).contains(r)) << c.name;
        }
        EXPECT_TRUE(tiles.region().subtracted(covered).isEmpty()) << c.name;
        EXPECT_LE(double(area), 1.25 * double(tiles.area()) + 1) << c.name;
        EXPECT_LE(rects.size(), c.maximumRects) << c.name;
    }
    EXPECT_TRUE(DamageTiles(400, 300, 8).rects(0.25).empty());
}

}  // namespace
}  // namespace vantaro
