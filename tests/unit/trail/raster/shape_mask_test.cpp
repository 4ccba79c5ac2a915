// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/shape_mask.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <vector>

namespace vantaro {
namespace {

// Checks how ShapeMask turns translucent pictures into a one-bit shape with solid colours. Each
// test fills a premultiplied image, hands it to solidify with some rectangles, and reads the
// outcome from the image rewritten in place, from the mask's bits, or from the returned runs of
// pixels that joined and left. The mask keeps its bits between calls, so the order of frames
// matters: each solidify reports its changes against what earlier calls left behind.
QImage filled(int width, int height, QRgb pixel) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(pixel);
    return image;
}

TEST(ShapeMaskTest, HalfOpaquePixelsBelongAndTakeTheirColourOpaque) {
    struct Case {
        QRgb premultiplied;
        bool belongs;
        QRgb solid;
    };
    // Alpha 127 is out and 128 is in. A pixel that belongs gets its premultiplied colour divided
    // by its alpha, rounded: 30 * 255 / 200 = 38.25 gives 38, and 60 * 255 / 200 = 76.5 gives 77.
    for (const Case& c : {Case{qRgba(0, 0, 0, 0), false, 0}, Case{qRgba(40, 20, 0, 64), false, 0},
                          Case{qRgba(100, 0, 127, 127), false, 0},
                          Case{qRgba(64, 128, 0, 128), true, qRgba(128, 255, 0, 255)},
                          Case{qRgba(30, 60, 90, 200), true, qRgba(38, 77, 115, 255)},
                          Case{qRgba(10, 20, 30, 255), true, qRgba(10, 20, 30, 255)}}) {
        // A width of 40 needs one full 32-bit word and part of a second in each mask row.
        QImage image = filled(40, 3, c.premultiplied);
        ShapeMask mask(40, 3);
        mask.solidify(image, std::vector<QRect>{QRect(0, 0, 40, 3)});
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 40; ++x) {
                ASSERT_EQ(mask.contains(x, y), c.belongs) << qAlpha(c.premultiplied);
                ASSERT_EQ(image.pixel(x, y), c.solid) << qAlpha(c.premultiplied);
            }
        }
    }
}

TEST(ShapeMaskTest, OnlyTheRegionIsLookedAtAndChanged) {
    QImage image = filled(64, 32, qRgba(0, 200, 0, 200));
    ShapeMask mask(64, 32);
    mask.solidify(image, std::vector<QRect>{QRect(0, 0, 64, 32)});
    // The frame moves on: everything fades, but only two tiles are repainted.
    image.fill(qRgba(0, 20, 0, 20));
    // Repainted rectangles may overlap.
    const std::vector<QRect> rects{{8, 8, 8, 8}, {12, 12, 8, 8}, {40, 16, 16, 8}};
    QRegion repainted;
    for (const QRect& rect : rects) {
        repainted += rect;
    }
    const ShapeMask::Change change = mask.solidify(image, rects);
    // The first two rectangles share rows 12 to 15, but each still has four columns of its own
    // there, so the count stays 24. Joining those runs would give 20.
    EXPECT_EQ(change.left.size(), 3u * 8u);  // a run in every row of each rectangle
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool inside = repainted.contains(QPoint(x, y));
            ASSERT_EQ(mask.contains(x, y), !inside) << x << ", " << y;
            ASSERT_EQ(image.pixel(x, y), inside ? 0u : qRgba(0, 20, 0, 20)) << x << ", " << y;
        }
    }
    // Parts of the region beyond the grid are left out.
    mask.solidify(image, std::vector<QRect>{QRect(-8, -8, 200, 200)});
    // This pixel was in no repainted rectangle before, so its bit was still set until the
    // oversized rectangle reached it.
    EXPECT_FALSE(mask.contains(0, 0));
    EXPECT_FALSE(mask.contains(64, 0));
    EXPECT_FALSE(mask.contains(-1, 5));
}

TEST(ShapeMaskTest, SaysWhichPixelsJoinedAndWhichLeft) {
    ShapeMask mask(32, 4);
    // Paints columns from (included) to (excluded) in rows 1 and 2 of a fresh image. The mask is
    // captured by reference and carries over from one call to the next.
    auto frame = [&](int from, int to) {
        QImage image = filled(32, 4, 0);
        for (int y = 1; y <= 2; ++y) {
            for (int x = from; x < to; ++x) {
                image.setPixel(x, y, qRgba(200, 0, 0, 200));
            }
        }
        return mask.solidify(image, std::vector<QRect>{QRect(0, 0, 32, 4)});
    };
    using Runs = std::vector<QRect>;
    ShapeMask::Change change = frame(2, 10);
    EXPECT_EQ(change.joined, (Runs{{2, 1, 8, 1}, {2, 2, 8, 1}}));
    EXPECT_TRUE(change.left.empty());
    change = frame(6, 32);
    // Columns 6 to 9 are in both frames, so they count neither as joined nor as left.
    EXPECT_EQ(change.joined, (Runs{{10, 1, 22, 1}, {10, 2, 22, 1}}));
    EXPECT_EQ(change.left, (Runs{{2, 1, 4, 1}, {2, 2, 4, 1}}));
    EXPECT_TRUE(frame(6, 32).isEmpty());
    mask.clear();
    EXPECT_FALSE(mask.contains(6, 1));
    // After clear the same picture joins afresh, with one run in each of its two rows.
    EXPECT_EQ(frame(6, 32).joined.size(), 2u);
}

TEST(ShapeMaskTest, BitsAreLeastSignificantFirstInRowsPaddedTo32Bits) {
    ShapeMask mask(33, 2);
    EXPECT_EQ(mask.bytesPerLine(), 8);
    QImage image = filled(33, 2, 0);
    image.setPixel(9, 0, qRgba(255, 255, 255, 255));
    image.setPixel(32, 1, qRgba(255, 255, 255, 255));
    mask.solidify(image, std::vector<QRect>{QRect(0, 0, 33, 2)});
    const std::uint8_t* bits = mask.bits();
    for (int i = 0; i < 16; ++i) {
        // Pixel 9 of row 0 is bit 1 of byte 1, hence 0x02. Pixel 32 of row 1 is bit 0 of byte 4 in
        // that row, and rows are 8 bytes long, hence byte 12.
        const int expected = i == 1 ? 0x02 : i == 8 + 4 ? 0x01 : 0;
        EXPECT_EQ(bits[i], expected) << "byte " << i;
    }
}

}  // namespace
}  // namespace vantaro
