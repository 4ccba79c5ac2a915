// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/shape_mask.h"

#include <QRect>
#include <algorithm>

namespace vantaro {

ShapeMask::ShapeMask(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bytesPerLine_((width_ + 31) / 32 * 4),
      bits_(static_cast<size_t>(bytesPerLine_) * static_cast<size_t>(height_), 0) {}

bool ShapeMask::contains(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return false;
    }
    const std::uint8_t byte = bits_[static_cast<size_t>(y) * static_cast<size_t>(bytesPerLine_) +
                                    static_cast<size_t>(x / 8)];
    return (byte >> (x % 8) & 1) != 0;
}

void ShapeMask::solidify(QImage& image, const QRegion& region) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        return;
    }
    const QRect grid = QRect(0, 0, width_, height_) & image.rect();
    for (const QRect& part : region& grid) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            QRgb* const line = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::uint8_t* const row =
                bits_.data() + static_cast<size_t>(y) * static_cast<size_t>(bytesPerLine_);
            for (int x = part.left(); x <= part.right(); ++x) {
                QRgb& pixel = line[x];
                std::uint8_t& byte = row[x / 8];
                const auto bit = static_cast<std::uint8_t>(1u << (x % 8));
                if (qAlpha(pixel) >= kThreshold) {
                    pixel = qUnpremultiply(pixel) | 0xff000000u;
                    byte |= bit;
                } else {
                    pixel = 0;
                    byte &= static_cast<std::uint8_t>(~bit);
                }
            }
        }
    }
}

}  // namespace vantaro
