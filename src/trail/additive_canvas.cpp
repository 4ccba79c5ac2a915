#include "trail/additive_canvas.h"

#include "trail/add_saturated.h"

namespace vantaro {

AdditiveCanvas::AdditiveCanvas(const DeviceView& view, const QRectF& area)
    : view_(view), rect_((area & view.visible).toAlignedRect()) {
    if (rect_.isEmpty()) {
        return;
    }
    image_ = QImage(rect_.size(), QImage::Format_ARGB32_Premultiplied);
    if (!image_.isNull()) {
        image_.fill(Qt::transparent);
    }
}

void AdditiveCanvas::add(const ShadedLayer& layer) {
    if (isEmpty()) {
        return;
    }
    const QTransform toCanvas = view_.toImageAt(rect_.topLeft());
    const QRgb rgb = layer.color.rgb();
    const float red = static_cast<float>(qRed(rgb));
    const float green = static_cast<float>(qGreen(rgb));
    const float blue = static_cast<float>(qBlue(rgb));
    QRgb* const pixels = reinterpret_cast<QRgb*>(image_.bits());
    const qsizetype stride = image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    layer.rasterize(toCanvas, image_.width(), image_.height(), [&](int x, int y, float value) {
        auto channel = [value](float full) { return static_cast<int>(full * value + 0.5f); };
        QRgb& pixel = pixels[y * stride + x];
        pixel = addSaturated(pixel,
                             qRgba(channel(red), channel(green), channel(blue), channel(255.0f)));
    });
}

void AdditiveCanvas::add(const ShadowSum& glows) {
    if (!isEmpty()) {
        glows.addTo(image_, rect_.topLeft());
    }
}

void AdditiveCanvas::draw(QPainter& painter) const {
    if (isEmpty()) {
        return;
    }
    painter.save();
    painter.setWorldTransform(view_.deviceToWorld);
    painter.drawImage(rect_.topLeft(), image_);
    painter.restore();
}

}  // namespace vantaro
