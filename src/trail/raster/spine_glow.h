// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QTransform>
#include <cstdint>
#include <span>

#include "trail/raster/row_spans.h"
#include "trail/raster/spine_point.h"

namespace vantaro {

// The glow of a ribbon layer, made from Gaussian stamps (GlowStamp) placed densely along its
// centre line, each with the mass of the ribbon's step there (width x opacity x the step's
// length): the same as blurring the layer's shape, without a blur. The stamps' spread matches a
// blur of `variance` (grid pixels squared) applied to the layer rasterised on the grid, the
// ribbon's width and the pixels' own extent included.
namespace SpineGlow {

// Adds the glow's alpha (255 for a full-strength layer, times `alpha`, the colour's alpha) into
// a width x height grid of values (rows without gaps), each clamped at 255. `toGrid` maps
// logical coordinates to grid pixels; it may scale, flip and translate. The values it may have
// changed are marked in `touched`, a RowSpans of the same grid.
void addAlpha(std::span<const SpinePoint> spine, double alpha, const QTransform& toGrid,
              double variance, int width, int height, std::uint8_t* values, RowSpans& touched);

}  // namespace SpineGlow
}  // namespace vantaro
