// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "common/rgba.h"

namespace vantaro {

// The colour with its opacity replaced.
constexpr Rgba withAlpha(const Rgba& color, double alpha) {
    return {color.r, color.g, color.b, alpha};
}

// The colour mixed with `other` in proportion `fraction` (0 keeps the colour, 1 gives `other`),
// alpha included.
constexpr Rgba blended(const Rgba& color, double fraction, const Rgba& other) {
    const double keep = 1.0 - fraction;
    return {color.r * keep + other.r * fraction, color.g * keep + other.g * fraction,
            color.b * keep + other.b * fraction, color.a * keep + other.a * fraction};
}

// Darkens a colour to at most the given relative luminance (Rec. 709, linear sRGB), keeping
// its hue and alpha; a colour already dark enough is returned unchanged.
Rgba inkColor(const Rgba& color, double maxLuminance);

}  // namespace vantaro
