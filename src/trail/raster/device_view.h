// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QPainter>
#include <QPoint>
#include <QRectF>
#include <QRegion>
#include <QTransform>

namespace vantaro {

// Where a painter's logical coordinates land in device pixels, and what is visible there.
struct DeviceView {
    QTransform toDevice;       // logical -> device pixels
    QTransform deviceToWorld;  // a world transform under which one unit is one device pixel
    QRectF visible;            // device pixels that may change: the device and the clip
    QRegion region;            // the same exactly: the device and the clip's parts, if any
    double scale = 1.0;        // device pixels per logical unit

    static DeviceView of(const QPainter& painter);

    // Maps logical coordinates to the pixels of an image whose top-left pixel is device pixel
    // `origin`.
    QTransform toImageAt(QPoint origin) const;

    // Readies a painter for a group of shapes drawn in logical coordinates, mapped by
    // `toTarget`: antialiased, with the shapes adding up (Plus).
    static void beginGroup(QPainter& groupPainter, const QTransform& toTarget);
};

}  // namespace vantaro
