// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <span>
#include <vector>

namespace vantaro {

// The shape of an overlay drawn in the solid look, for a desktop without a compositing manager:
// one bit per device pixel, set where the frame is at least half opaque. Frame and shape are
// brought up to date together, over the repainted tiles only. The bits are laid out the way an
// X server takes a bitmap: least significant bit first in each byte, rows padded to 32 bits.
class ShapeMask {
public:
    // A pixel whose alpha is at least this belongs to the shape.
    static constexpr int kThreshold = 128;

    ShapeMask() = default;
    // An empty shape over width x height pixels.
    ShapeMask(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    int bytesPerLine() const { return bytesPerLine_; }
    const std::uint8_t* bits() const { return bits_.data(); }
    // Whether pixel (x, y) belongs to the shape; false outside the grid.
    bool contains(int x, int y) const;

    // Pixels that joined the shape and pixels that left it: runs along a row, one pixel high.
    struct Change {
        std::vector<QRect> joined;
        std::vector<QRect> left;
        bool isEmpty() const { return joined.empty() && left.empty(); }
    };

    // Makes the frame in `image` (Format_ARGB32_Premultiplied, its top-left pixel over the
    // grid's) solid within `rects` (pixels; they may overlap) and records its shape there: a
    // pixel at least half opaque takes its own colour at full opacity and belongs to the shape,
    // every other pixel becomes transparent and does not. Pixels and bits outside the rects stay
    // as they are. Returns how the shape changed.
    Change solidify(QImage& image, std::span<const QRect> rects);
    // Empties the shape.
    void clear();

private:
    int width_ = 0;
    int height_ = 0;
    int bytesPerLine_ = 0;
    std::vector<std::uint8_t> bits_;  // row by row
};

}  // namespace vantaro
