// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

namespace vantaro {

// A premultiplied picture placed at whole device pixels, drawn at an opacity: the tip bloom, a
// spark's glow.
struct DeviceSprite {
    QImage image;  // Format_ARGB32_Premultiplied
    QPoint at;     // device pixel of the image's top-left pixel
    double opacity = 1.0;

    QRect deviceRect() const { return {at, image.size()}; }
};

}  // namespace vantaro
