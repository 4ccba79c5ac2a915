// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/draw_shadowed_layers.h"

#include <QImage>
#include <algorithm>
#include <vector>

#include "trail/raster/additive_canvas.h"
#include "trail/raster/summed_glows.h"

namespace vantaro {

// Draws groups of shapes together with their blurred glows, taking the shapes either from a paint
// callback or from shaded layers. Both routes work from a DeviceView, cut the affected rectangle
// to what is visible and skip what falls outside it. The painter's composition mode then picks the
// path: with Plus the parts simply add up and can go straight to the device or into one shared
// canvas, while in other modes each group is finished on its own and blended in order, glow first.
void drawShadowedLayer(QPainter& painter, const QRectF& bounds, double blur,
                       const QColor& shadowColor, const std::function<void(QPainter&)>& paint,
                       BlurResolution resolution) {
    const DeviceView view = DeviceView::of(painter);
    const double reach = blur > 0 ? BlurredAlpha::reach(blur) : 0.0;
    // Grown by the reach before mapping, so that a group just outside the view still casts its
    // glow into it. The reach is in logical units: at a scale of 2, a reach of 6 covers 12 device
    // pixels.
    const QRectF visible =
        view.visible & view.toDevice.mapRect(bounds.adjusted(-reach, -reach, reach, reach));
    if (visible.isEmpty()) {
        return;
    }
    if (blur > 0 && shadowColor.alpha() > 0) {
        BlurredAlpha(view, visible, blur, resolution, paint).draw(painter, view, shadowColor);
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
    // The image leaves out the glow's margin, so it can be empty even though a glow was drawn.
    // Rounding outwards keeps partly covered edge pixels: 10.3 to 20.6 becomes pixels 10 to 20.
    const QRect layerRect = (visible & view.toDevice.mapRect(bounds)).toAlignedRect();
    if (layerRect.isEmpty()) {
        return;
    }
    QImage layer(layerRect.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) {
        return;
    }
    // A new QImage has undefined contents, to which Plus would add the shapes.
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        DeviceView::beginGroup(layerPainter, view.toImageAt(layerRect.topLeft()));
        paint(layerPainter);
    }
    painter.save();
    // In device units the image lands pixel for pixel, and the painter's opacity and mode act once
    // on the finished group instead of on each shape.
    painter.setWorldTransform(view.deviceToWorld);
    painter.drawImage(layerRect.topLeft(), layer);
    painter.restore();
}

namespace {

// Where a layer and its glow may change device pixels.
QRectF reachOf(const RibbonLayer& layer, const DeviceView& view) {
    const double reach = layer.blur > 0 ? BlurredAlpha::reach(layer.blur) : 0.0;
    return view.visible &
           view.toDevice.mapRect(layer.bounds.adjusted(-reach, -reach, reach, reach));
}

}  // namespace

void drawShadowedLayers(QPainter& painter, std::span<const RibbonLayer> layers,
                        BlurResolution resolution, std::span<const DeviceSprite> sprites) {
    drawShadowedLayers(painter, DeviceView::of(painter), layers, resolution, sprites);
}

// `view` has to match the painter's current transform and clip, since the areas come from it while
// the drawing goes through the painter.
void drawShadowedLayers(QPainter& painter, const DeviceView& view,
                        std::span<const RibbonLayer> layers, BlurResolution resolution,
                        std::span<const DeviceSprite> sprites) {
    if (painter.compositionMode() != QPainter::CompositionMode_Plus) {
        // Blending in these modes depends on order, so a layer's glow and body are both drawn
        // before the next layer begins.
        for (const RibbonLayer& layer : layers) {
            const QRectF reach = reachOf(layer, view);
            if (layer.blur > 0 && layer.color.alpha() > 0 && !reach.isEmpty()) {
                BlurredAlpha(view, reach, layer, resolution).draw(painter, view, layer.color);
            }
            AdditiveCanvas body(view, reach & view.toDevice.mapRect(layer.bounds));
            body.add(layer);
            body.draw(painter);
        }
        painter.save();
        painter.setWorldTransform(view.deviceToWorld);
        for (const DeviceSprite& sprite : sprites) {
            painter.setOpacity(std::clamp(sprite.opacity, 0.0, 1.0));
            painter.drawImage(sprite.at, sprite.image);
        }
        painter.restore();
        return;
    }
    // Everything adds up, so the glows are summed group by group (glows of similar size share
    // a working resolution) and the whole is drawn once.
    QRectF area;
    std::vector<const RibbonLayer*> glowing;
    for (const RibbonLayer& layer : layers) {
        const QRectF reach = reachOf(layer, view);
        // A layer out of view gives a null rectangle, which leaves the union as it is.
        area |= reach;
        if (layer.blur > 0 && layer.color.alpha() > 0 && !reach.isEmpty()) {
            glowing.push_back(&layer);
        }
    }
    std::sort(glowing.begin(), glowing.end(),
              [](const RibbonLayer* a, const RibbonLayer* b) { return a->blur > b->blur; });
    std::vector<SummedGlows> sums;
    for (auto first = glowing.begin(); first != glowing.end();) {
        const double largest = (*first)->blur;
        // A group takes in blurs down to half its largest: 20, 12, 10, 9 and 4 split into {20, 12,
        // 10}, {9} and {4}, as 4 is below 4.5. The blurs are positive, so a layer never ends the
        // group it opens and the loop advances.
        const auto end = std::find_if(first, glowing.end(), [&](const RibbonLayer* layer) {
            return layer->blur < largest / 2;
        });
        QRectF reach;
        for (auto layer = first; layer != end; ++layer) {
            reach |= reachOf(**layer, view);
        }
        sums.emplace_back(view, reach, std::span<const RibbonLayer* const>(&*first, end - first),
                          resolution);
        area |= view.visible & QRectF(sums.back().deviceRect());
        first = end;
    }
    for (const DeviceSprite& sprite : sprites) {
        area |= view.visible & QRectF(sprite.deviceRect());
    }
    // By now the area has to include the bodies, glows and sprites that are added below.
    AdditiveCanvas canvas(view, area, &painter);
    for (const SummedGlows& sum : sums) {
        canvas.add(sum);
    }
    for (const RibbonLayer& layer : layers) {
        canvas.add(layer);
    }
    for (const DeviceSprite& sprite : sprites) {
        canvas.add(sprite);
    }
    canvas.draw(painter);
}

}  // namespace vantaro
