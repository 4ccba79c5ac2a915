// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <vector>

#include "common/point.h"

namespace vantaro {

// The program's global frame: points, y up, origin at the lower-left corner of the primary
// screen. Qt and X11 count y downwards from the top of the root window; these are the only
// conversions between the two, so y is flipped nowhere else.
namespace DesktopFrame {

// Qt's logical (top-down) point or rectangle in the y-up frame; `primary` is the primary
// screen's logical geometry.
Point fromLogical(QPointF logical, const QRectF& primary);
QRectF fromLogical(const QRectF& logical, const QRectF& primary);

// One screen as X11 sees it (device pixels) and as Qt does (points). Qt keeps a screen's
// top-left corner in device pixels and divides only its size by the device pixel ratio.
struct ScreenScale {
    QRectF logical;
    double devicePixelRatio = 1.0;

    QRectF device() const { return {logical.topLeft(), logical.size() * devicePixelRatio}; }
};

// A root-window position in device pixels in Qt's logical coordinates, scaled by the ratio of
// the screen that holds it; in a gap between monitors, by the first screen's (put the primary
// screen first).
QPointF logicalFromDevice(QPointF device, const std::vector<ScreenScale>& screens);

// Half-open containment (the right and top edges belong to the next screen), so a point on
// the border of two side-by-side screens is on exactly one of them.
bool contains(const QRectF& frame, Point p);

}  // namespace DesktopFrame
}  // namespace vantaro
