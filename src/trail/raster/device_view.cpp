// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/device_view.h"

#include <QPaintDevice>
#include <algorithm>
#include <cmath>

namespace vantaro {

DeviceView DeviceView::of(const QPainter& painter) {
    DeviceView view;
    view.toDevice = painter.deviceTransform();
    // deviceTransform = world x base, where base holds the device's pixel ratio and any
    // redirection offset.
    const QTransform base = painter.worldTransform().inverted() * view.toDevice;
    view.deviceToWorld = base.inverted();
    view.scale = std::max(std::abs(view.toDevice.m11()), std::abs(view.toDevice.m22()));
    // Images and pixmaps report their size in pixels, widgets in points.
    const QPaintDevice* device = painter.device();
    const bool sizedInPixels =
        device->devType() == QInternal::Image || device->devType() == QInternal::Pixmap;
    const double toPoints = sizedInPixels ? 1.0 / device->devicePixelRatio() : 1.0;
    view.visible =
        base.mapRect(QRectF(0, 0, device->width() * toPoints, device->height() * toPoints));
    const QRect devicePixels = view.visible.toAlignedRect();
    if (painter.hasClipping()) {
        view.visible &= view.toDevice.mapRect(painter.clipBoundingRect());
        // Each part rounded outwards: the region holds every pixel the clip lets through.
        for (const QRect& part : painter.clipRegion()) {
            view.region += view.toDevice.mapRect(QRectF(part)).toAlignedRect() & devicePixels;
        }
    } else {
        view.region = devicePixels;
    }
    return view;
}

QTransform DeviceView::toImageAt(QPoint origin) const {
    QTransform transform = toDevice;
    transform *= QTransform::fromTranslate(-origin.x(), -origin.y());
    return transform;
}

void DeviceView::beginGroup(QPainter& groupPainter, const QTransform& toTarget) {
    groupPainter.setRenderHint(QPainter::Antialiasing);
    groupPainter.setCompositionMode(QPainter::CompositionMode_Plus);
    groupPainter.setTransform(toTarget);
}

}  // namespace vantaro
