// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/desktop_frame.h"

#include <cmath>

namespace vantaro::DesktopFrame {

// With a 1920x1080 primary screen at (0, 0), the logical point (100, 200) becomes (100, 880).
Point fromLogical(QPointF logical, const QRectF& primary) {
    return {logical.x() - primary.x(), (primary.y() + primary.height()) - logical.y()};
}

// The logical bottom edge becomes the y origin, since y now grows upwards; the size stays the
// same.
QRectF fromLogical(const QRectF& logical, const QRectF& primary) {
    const Point bottomLeft = fromLogical(logical.bottomLeft(), primary);
    return {bottomLeft.x, bottomLeft.y, logical.width(), logical.height()};
}

QPointF logicalFromDevice(QPointF device, const std::vector<ScreenScale>& screens) {
    if (screens.empty())
        return device;
    const ScreenScale* holder = &screens.front();
    for (const ScreenScale& s : screens) {
        const QRectF d = s.device();
        if (device.x() >= d.left() && device.x() < d.left() + d.width() && device.y() >= d.top() &&
            device.y() < d.top() + d.height()) {
            holder = &s;
            break;
        }
    }
    // Only the offset within the screen is scaled. On a screen at (1920, 0) with ratio 2, device
    // (2920, 400) becomes (2420, 200). A ratio that is not positive counts as 1, which avoids
    // dividing by zero.
    const QPointF origin = holder->logical.topLeft();
    const double ratio = holder->devicePixelRatio > 0 ? holder->devicePixelRatio : 1.0;
    return origin + (device - origin) / ratio;
}

bool contains(const QRectF& frame, Point p) {
    return p.x >= frame.x() && p.x < frame.x() + frame.width() && p.y >= frame.y() &&
           p.y < frame.y() + frame.height();
}

}  // namespace vantaro::DesktopFrame
