#include "trail/shadowed_layer.h"

#include <QImage>
#include <QPaintDevice>
#include <algorithm>
#include <array>
#include <cmath>

#include "trail/blur.h"

namespace vantaro {

namespace {

// Where the painter's logical coordinates land in device pixels, and what is visible there.
struct DeviceView {
    QTransform toDevice;       // logical -> device pixels
    QTransform deviceToWorld;  // a world transform under which one unit is one device pixel
    QRectF visible;            // device pixels that may change: the device and the clip
    double scale = 1.0;        // device pixels per logical unit
};

DeviceView deviceView(const QPainter& painter) {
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
    if (painter.hasClipping()) {
        view.visible &= view.toDevice.mapRect(painter.clipBoundingRect());
    }
    return view;
}

// The painter's composition mode used inside a group: adjacent shapes add up.
void beginGroupPainter(QPainter& groupPainter, const QTransform& transform) {
    groupPainter.setRenderHint(QPainter::Antialiasing);
    groupPainter.setCompositionMode(QPainter::CompositionMode_Plus);
    groupPainter.setTransform(transform);
}

// The blurred, tinted shadow of the group, composited onto the device pixels `visible`.
void drawShadow(QPainter& painter, const DeviceView& view, const QRectF& visible, double blur,
                const QColor& shadowColor, const std::function<void(QPainter&)>& paint,
                BlurResolution resolution) {
    const double sigma = blur / 2.0 * view.scale;  // device pixels
    const int reduction = resolution == BlurResolution::full
                              ? 1
                              : std::max(1, static_cast<int>(std::lround(sigma / 2.0)));
    const int radius = Blur::boxRadius(sigma / reduction);
    // Three boxes reach 3 r working pixels; one more for the bilinear scale-up.
    const double reach = (3.0 * radius + 1.0) * reduction;

    const int left = static_cast<int>(std::floor((visible.left() - reach) / reduction));
    const int top = static_cast<int>(std::floor((visible.top() - reach) / reduction));
    const int right = static_cast<int>(std::ceil((visible.right() + reach) / reduction));
    const int bottom = static_cast<int>(std::ceil((visible.bottom() + reach) / reduction));
    QImage small(right - left, bottom - top, QImage::Format_ARGB32_Premultiplied);
    if (small.isNull()) {
        return;
    }
    small.fill(Qt::transparent);
    {
        QPainter smallPainter(&small);
        QTransform transform = view.toDevice;
        transform *= QTransform::fromTranslate(-left * reduction, -top * reduction);
        transform *= QTransform::fromScale(1.0 / reduction, 1.0 / reduction);
        beginGroupPainter(smallPainter, transform);
        paint(smallPainter);
    }

    // Alpha only: gather it, blur it, and write the tinted result back.
    const int width = small.width();
    const int height = small.height();
    std::vector<std::uint8_t> alpha(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            alpha[static_cast<size_t>(y) * width + x] = static_cast<std::uint8_t>(qAlpha(line[x]));
        }
    }
    Blur::blurAlpha(alpha.data(), width, height, width, radius);
    std::array<QRgb, 256> tint;
    const QRgb shadow = shadowColor.rgba();
    for (int a = 0; a < 256; ++a) {
        tint[a] = qPremultiply(
            qRgba(qRed(shadow), qGreen(shadow), qBlue(shadow), qAlpha(shadow) * a / 255));
    }
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(small.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = tint[alpha[static_cast<size_t>(y) * width + x]];
        }
    }

    painter.save();
    painter.setWorldTransform(view.deviceToWorld);
    painter.setClipRect(visible, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(
        QRectF(left * reduction, top * reduction, width * reduction, height * reduction), small);
    painter.restore();
}

}  // namespace

void drawShadowedLayer(QPainter& painter, const QRectF& bounds, double blur,
                       const QColor& shadowColor, const std::function<void(QPainter&)>& paint,
                       BlurResolution resolution) {
    const DeviceView view = deviceView(painter);
    const double reach = blur > 0 ? 1.5 * blur : 0.0;  // three standard deviations
    const QRectF visible =
        view.visible & view.toDevice.mapRect(bounds.adjusted(-reach, -reach, reach, reach));
    if (visible.isEmpty()) {
        return;
    }
    if (blur > 0 && shadowColor.alpha() > 0) {
        drawShadow(painter, view, visible, blur, shadowColor, paint, resolution);
    }

    if (painter.compositionMode() == QPainter::CompositionMode_Plus) {
        // Addition commutes: drawing the group's shapes straight onto the device adds the same
        // as adding the finished group, without a layer image.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter);
        painter.restore();
        return;
    }
    const QRect layerRect = (visible & view.toDevice.mapRect(bounds)).toAlignedRect();
    if (layerRect.isEmpty()) {
        return;
    }
    QImage layer(layerRect.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) {
        return;
    }
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        QTransform transform = view.toDevice;
        transform *= QTransform::fromTranslate(-layerRect.left(), -layerRect.top());
        beginGroupPainter(layerPainter, transform);
        paint(layerPainter);
    }
    painter.save();
    painter.setWorldTransform(view.deviceToWorld);
    painter.drawImage(layerRect.topLeft(), layer);
    painter.restore();
}

}  // namespace vantaro
