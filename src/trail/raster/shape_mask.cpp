// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/shape_mask.h"

#include <QRect>
#include <algorithm>

namespace vantaro {

// Turns a translucent frame into a hard-edged one and keeps a bitmap of its opaque pixels in step
// with it. The constructor sizes the bits in whole 32-bit words per row, so 33 pixels take 8
// bytes. solidify compares each pixel's stored bit with its alpha, rewrites both, and gathers the
// differences into runs for its caller. contains and clear work on the bits alone.
ShapeMask::ShapeMask(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bytesPerLine_((width_ + 31) / 32 * 4),
      bits_(static_cast<size_t>(bytesPerLine_) * static_cast<size_t>(height_), 0) {}

bool ShapeMask::contains(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return false;
    }
    // Pixel 10 of a row is bit 2 of the row's byte 1.
    const std::uint8_t byte = bits_[static_cast<size_t>(y) * static_cast<size_t>(bytesPerLine_) +
                                    static_cast<size_t>(x / 8)];
    return (byte >> (x % 8) & 1) != 0;
}

ShapeMask::Change ShapeMask::solidify(QImage& image, std::span<const QRect> rects) {
    Change change;
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        return change;
    }
    // Limits the work to pixels that both the bits and the image have; a rect outside gives an
    // empty part and no rows.
    const QRect grid = QRect(0, 0, width_, height_) & image.rect();
    for (const QRect& rect : rects) {
        const QRect part = rect & grid;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            QRgb* const line = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::uint8_t* const row =
                bits_.data() + static_cast<size_t>(y) * static_cast<size_t>(bytesPerLine_);
            // Where the runs of joining and leaving pixels began; -1: none is open.
            int joinedFrom = -1;
            int leftFrom = -1;
            auto close = [&](int& from, int to, std::vector<QRect>& runs) {
                if (from >= 0) {
                    runs.emplace_back(from, y, to - from, 1);
                    from = -1;
                }
            };
            for (int x = part.left(); x <= part.right(); ++x) {
                QRgb& pixel = line[x];
                std::uint8_t& byte = row[x / 8];
                const auto bit = static_cast<std::uint8_t>(1u << (x % 8));
                // Read before the bit is rewritten. Where rects overlap, the second visit finds
                // alpha 255 or 0 with a matching bit, so no change is reported twice.
                const bool was = (byte & bit) != 0;
                const bool is = qAlpha(pixel) >= kThreshold;
                if (is) {
                    pixel = qUnpremultiply(pixel) | 0xff000000u;
                    byte |= bit;
                } else {
                    pixel = 0;
                    byte &= static_cast<std::uint8_t>(~bit);
                }
                if (is && !was) {
                    joinedFrom = joinedFrom < 0 ? x : joinedFrom;
                } else {
                    close(joinedFrom, x, change.joined);
                }
                if (was && !is) {
                    leftFrom = leftFrom < 0 ? x : leftFrom;
                } else {
                    close(leftFrom, x, change.left);
                }
            }
            // A run reaching the right edge is still open here. Ends are exclusive: pixels 3 to 5
            // close at 6, three wide.
            close(joinedFrom, part.right() + 1, change.joined);
            close(leftFrom, part.right() + 1, change.left);
        }
    }
    return change;
}

void ShapeMask::clear() {
    std::fill(bits_.begin(), bits_.end(), std::uint8_t{0});
}

}  // namespace vantaro
