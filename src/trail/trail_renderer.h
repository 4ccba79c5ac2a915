// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QColor>
#include <QPainter>
#include <optional>
#include <span>

#include "common/point.h"
#include "common/rgba.h"
#include "trail/raster/draw_shadowed_layers.h"
#include "trail/ribbon_geometry.h"
#include "trail/spark.h"
#include "trail/trail_style.h"

namespace vantaro {

QColor toQColor(const Rgba& color);

// Drawing of the trail. Every function draws into a painter whose coordinates are the trail's
// own: points, y up (a view flips its painter with translate(0, height) and scale(1, -1) first).
// Images should be Format_ARGB32_Premultiplied. The painter's state is left as found.
namespace TrailRenderer {

// One whole trail frame: the ribbon layers in the style's drawing mode (additive glow, the ink
// style with `highContrast`, the two-tone style for "viceCity"), the tip bloom at `head`, and
// the sparks. Draws nothing for an absent ribbon, head and empty sparks. `blurResolution` is
// for measuring: glows are drawn at reduced resolution unless told otherwise. The solid look
// draws the ribbon layers without their glows and the sparks without theirs, and no bloom; a
// ShapeMask then makes the frame opaque.
void draw(QPainter& painter, const std::optional<RibbonGeometry>& ribbon, std::optional<Point> head,
          double headOpacity, std::span<const Spark> sparks, const TrailStyle& style,
          BlurResolution blurResolution = BlurResolution::reduced);

// One ribbon layer of `width` points in `color` (its alpha scales the ribbon's opacities), with
// a glow of `blur` points in the same colour beneath it; blended with the painter's current
// composition mode (Plus for the additive glow, SourceOver for the ink style).
void drawTrail(QPainter& painter, const RibbonGeometry& ribbon, const Rgba& color, double width,
               double blur, BlurResolution blurResolution = BlurResolution::reduced);

}  // namespace TrailRenderer
}  // namespace vantaro
