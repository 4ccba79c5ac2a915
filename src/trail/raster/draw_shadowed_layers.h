// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <functional>
#include <span>

#include "trail/raster/blurred_alpha.h"
#include "trail/raster/device_sprite.h"
#include "trail/raster/ribbon_layer.h"

namespace vantaro {

// Draws a group of shapes the way a transparency layer with a zero-offset shadow composites:
// the group's alpha, blurred by `blur` points and tinted with `shadowColor`, goes beneath the
// group, and both are blended with the painter's composition mode and opacity.
//
// `paint` draws the group in the painter's logical coordinates; it is called with a painter
// whose composition mode is Plus (shapes of one group that touch add up, so antialiased edges
// shared by adjacent shapes leave no seam) and must not change the mode. `bounds` (logical
// coordinates) must contain everything it draws. The painter's transform may scale, flip and
// translate but not rotate. Work is limited to the device and the painter's clip: a caller that
// repaints part of a view sets a clip to that part.
//
// The shadow is a BlurredAlpha: a Gaussian of standard deviation blur / 2 whose visible extent
// matches the radius. blur <= 0 draws no shadow.
void drawShadowedLayer(QPainter& painter, const QRectF& bounds, double blur,
                       const QColor& shadowColor, const std::function<void(QPainter&)>& paint,
                       BlurResolution resolution = BlurResolution::reduced);

// The same for shaded layers, in order, each with its glow in its own colour and blur; their
// polygons are filled by exact-area coverage. Then `sprites`, in order. With the Plus mode every
// layer, glow and sprite is added into one canvas that is drawn once.
void drawShadowedLayers(QPainter& painter, std::span<const RibbonLayer> layers,
                        BlurResolution resolution = BlurResolution::reduced,
                        std::span<const DeviceSprite> sprites = {});
// The same where the caller has the painter's view already (DeviceView::of(painter)).
void drawShadowedLayers(QPainter& painter, const DeviceView& view,
                        std::span<const RibbonLayer> layers, BlurResolution resolution,
                        std::span<const DeviceSprite> sprites);

}  // namespace vantaro
