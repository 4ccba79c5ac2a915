// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QImage>

namespace vantaro::test {

// How many pixels of `image` are bright (grey level above 200): the trail's core and glow on a
// dark background.
inline int brightPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
        }
    }
    return count;
}

}  // namespace vantaro::test
