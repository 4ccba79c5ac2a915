/*
 * Collects light from several layers in one off-screen premultiplied image, then paints the sum in
 * a single step. The constructor limits the image to the visible part of the area, both add()
 * overloads write into it, and draw() puts it on the painter. On an empty canvas the later calls
 * do nothing.
 */
#include "trail/additive_canvas.h"

#include <cstring>

#include "common/vector_state.h"
#include "trail/add_saturated.h"
#include "trail/working_grid.h"

namespace vantaro {

AdditiveCanvas::AdditiveCanvas(const DeviceView& view, const QRectF& area)
    : view_(view), rect_((area & view.visible).toAlignedRect()) {
    if (rect_.isEmpty()) {
        return;
    }
    image_ = QImage(rect_.size(), QImage::Format_ARGB32_Premultiplied);
    if (image_.isNull()) {
        return;
    }
    region_ = view.region & rect_;
    for (const QRect& part : region_) {
        // A new QImage holds uninitialised pixels, while adding needs to start from zero. The
        // region is in device pixels, so a part at x 120 on a canvas starting at x 100 is cleared
        // from column 20.
        const QRect r = part.translated(-rect_.topLeft());
        for (int y = r.top(); y <= r.bottom(); ++y) {
            std::memset(image_.scanLine(y) + static_cast<size_t>(r.left()) * sizeof(QRgb), 0,
                        static_cast<size_t>(r.width()) * sizeof(QRgb));
        }
    }
}

void AdditiveCanvas::add(const ShadedLayer& layer) {
    if (isEmpty()) {
        return;
    }
    const QTransform toCanvas = view_.toImageAt(rect_.topLeft());
    // The colour at every opacity; the rasteriser's values already hold the colour's alpha.
    const WorkingGrid::Tint tint = WorkingGrid::tint(QColor(layer.color.rgb()));
    QRgb* const pixels = reinterpret_cast<QRgb*>(image_.bits());
    const qsizetype stride = image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    layer.rasterize(toCanvas, image_.width(), image_.height(), [&](int x, int y, float value) {
        QRgb& pixel = pixels[y * stride + x];
        // Rounds to the nearest table entry: 0.5 gives 127.5 + 0.5, entry 128.
        pixel = addSaturated(pixel, tint[static_cast<size_t>(value * 255.0f + 0.5f)]);
    });
}

void AdditiveCanvas::add(const ShadowSum& glows) {
    if (!isEmpty()) {
        glows.addTo(image_, rect_.topLeft(), region_);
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
