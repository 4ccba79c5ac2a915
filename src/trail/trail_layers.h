// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <functional>

#include "common/rgba.h"
#include "trail/ribbon_geometry.h"
#include "trail/trail_style.h"

namespace vantaro {

// What a trail frame is made of, whoever draws it (the overlay's renderer, a compositor's
// shaders): the ribbon layers of the style, the colours of the sparks and the tip bloom.
namespace TrailLayers {

// One ribbon layer: `width` points wide in `color` (its alpha scales the ribbon's opacities),
// with a glow of `blur` points (a Gaussian of standard deviation blur / 2) in the same colour
// beneath it.
using AddLayer =
    std::function<void(const RibbonGeometry& ribbon, const Rgba& color, double width, double blur)>;

// Calls `add` for each layer of the style, from the bottom up: the two-tone style for
// "viceCity", the ink style with `highContrast`, the four neon layers otherwise.
void forEach(const RibbonGeometry& ribbon, const TrailStyle& style, const AddLayer& add);

// Whether the layers, sparks and bloom add up (the glowing styles) or are laid over what lies
// beneath (the ink style).
inline bool isAdditive(const TrailStyle& style) {
    return !style.highContrast;
}

// A spark's dot, 3 points wide, and its glow (a blur of `sparkBlur` points).
Rgba sparkColor(const TrailStyle& style);
inline double sparkBlur(const TrailStyle& style) {
    return style.highContrast ? 2 : 8;
}

// The tip bloom: its colour's alpha falls linearly from `middle` at the pointer to nothing at
// TrailStyle::tipBloomRadius.
struct Bloom {
    Rgba color;
    double middle = 0;
};
Bloom tipBloom(const TrailStyle& style, double opacity);

}  // namespace TrailLayers
}  // namespace vantaro
