/*
 * Paints a group of shapes with an optional blurred shadow beneath it, clipped to what the painter
 * can show. The shadow goes first; then the group is either painted directly, when adding, or
 * collected in a layer image and composited as one. `paint` therefore has to draw the same thing
 * each time it is called.
 */
#include "trail/shadowed_layer.h"

#include <QImage>

namespace vantaro {

void drawShadowedLayer(QPainter& painter, const QRectF& bounds, double blur,
                       const QColor& shadowColor, const std::function<void(QPainter&)>& paint,
                       BlurResolution resolution) {
    const DeviceView view = DeviceView::of(painter);
    const double reach = blur > 0 ? BlurredShadow::reach(blur) : 0.0;
    const QRectF visible =
        view.visible & view.toDevice.mapRect(bounds.adjusted(-reach, -reach, reach, reach));
    if (visible.isEmpty()) {
        return;
    }
    if (blur > 0 && shadowColor.alpha() > 0) {
        BlurredShadow(view, visible, blur, resolution, paint).draw(painter, view, shadowColor);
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
    // The layer leaves out the shadow's margin, so anything painted outside `bounds` is cut off.
    const QRect layerRect = (visible & view.toDevice.mapRect(bounds)).toAlignedRect();
    if (layerRect.isEmpty()) {
        return;
    }
    QImage layer(layerRect.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) {
        return;
    }
    // A new QImage holds uninitialised pixels.
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        view.beginGroup(layerPainter, layerRect.topLeft());
        paint(layerPainter);
    }
    painter.save();
    // The layer is already in device pixels, so the painter's own transform must not scale it
    // again.
    painter.setWorldTransform(view.deviceToWorld);
    painter.drawImage(layerRect.topLeft(), layer);
    painter.restore();
}

}  // namespace vantaro
