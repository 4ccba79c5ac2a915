// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/trail_layers.h"

#include <algorithm>
#include <vector>

#include "trail/ink_color.h"
#include "trail/trail_timing.h"

namespace vantaro::TrailLayers {

namespace {

// Turns a style into ribbon layers, handed bottom up to the caller's `add`; nothing is drawn or
// kept here. The preset and the contrast setting pick one of three recipes, which scale their
// widths from `baseWidth`. The spark and bloom colours are worked out apart from the layers but
// follow the same contrast setting.
constexpr Rgba kBlack{0, 0, 0, 1};
constexpr Rgba kWhite{1, 1, 1, 1};

// The normally blended style for light backgrounds: a dark halo, the body and a thin core.
void addInkLayers(const RibbonGeometry& ribbon, const TrailStyle& style, const AddLayer& add) {
    const Rgba ink = withAlpha(inkColor(style.outer, 0.3), 0.55);
    add(ribbon, ink, 1.55 * style.baseWidth, 5);
    add(ribbon, style.mid, 1.25 * style.baseWidth, 0);
    add(ribbon, withAlpha(style.inner, 0.6), 0.45 * style.baseWidth, 2);
}

// The two-tone style of "viceCity": the head part in `inner` fading into the tail part in
// `outer` between 27 % and 59 % of the length.
void addTwoToneLayers(const RibbonGeometry& ribbon, const TrailStyle& style, const AddLayer& add) {
    const std::vector<double> distances = TrailTiming::cumulativeDistances(ribbon.centers);
    if (distances.empty() || distances.back() <= 0) {
        return;
    }
    const double total = distances.back();
    // A length cap shortens the span, so the tones change within it: 400 points capped at 200
    // blend between 54 and 118 points.
    const double span = std::min(style.maxDistance.value_or(total), total);
    RibbonGeometry headPart = ribbon;
    RibbonGeometry tailPart = ribbon;
    for (size_t k = 0; k < distances.size(); ++k) {
        const double v = std::clamp((distances[k] / span - 0.27) / 0.32, 0.0, 1.0);
        // Smoothstep, so the two parts' opacities add up to the ribbon's: at 43 % of the span, v
        // and f are both 0.5.
        const double f = (3 - 2 * v) * v * v;
        headPart.opacities[k] = ribbon.opacities[k] * (1 - f);
        tailPart.opacities[k] = ribbon.opacities[k] * f;
    }
    auto tone = [&](const RibbonGeometry& part, const Rgba& color) {
        const Rgba glow = style.highContrast ? inkColor(color, 0.3) : color;
        add(part, withAlpha(glow, 0.52), 1.55 * style.baseWidth,
            style.highContrast ? 5 : style.glowSize);
        add(part, withAlpha(color, 0.87), style.baseWidth,
            style.highContrast ? 0 : 0.32 * style.glowSize);
        add(part, withAlpha(blended(color, 0.2, kWhite), 0.48),
            std::max(0.34 * style.baseWidth, 1.5), 0);
    };
    // Both parts keep the ribbon's full length, so they overlap in the blend, where the tail's
    // layers come above the head's.
    tone(headPart, style.inner);
    tone(tailPart, style.outer);
}

// The neon style: four layers from the wide outer glow to the white core.
void addNeonLayers(const RibbonGeometry& ribbon, const TrailStyle& style, const AddLayer& add) {
    const double w = style.baseWidth;
    add(ribbon, style.outer, 1.8 * w, 1.4 * style.glowSize);
    add(ribbon, style.mid, 1.3 * w, style.glowSize);
    add(ribbon, style.inner, w, 0.7 * style.glowSize);
    // At least 2 points wide: a width of 4 with a fraction of 0.3 would give 1.2.
    add(ribbon, style.core, std::max(w * style.coreWidthFraction, 2.0), 6);
}

}  // namespace

void forEach(const RibbonGeometry& ribbon, const TrailStyle& style, const AddLayer& add) {
    // Tested before the contrast, so "viceCity" keeps its two tones with `highContrast` and
    // darkens its own glow.
    if (style.preset == Preset::viceCity) {
        addTwoToneLayers(ribbon, style, add);
    } else if (style.highContrast) {
        addInkLayers(ribbon, style, add);
    } else {
        addNeonLayers(ribbon, style, add);
    }
}

Rgba sparkColor(const TrailStyle& style) {
    return style.highContrast ? blended(style.inner, 0.72, kBlack) : style.inner;
}

Bloom tipBloom(const TrailStyle& style, double opacity) {
    const bool twoTone = style.preset == Preset::viceCity;
    // "viceCity" keeps `inner`, its head part's colour, in either contrast.
    return {style.highContrast && !twoTone ? style.mid : style.inner,
            std::min(1.0, (style.highContrast ? 0.35 : 0.55) * opacity)};
}

}  // namespace vantaro::TrailLayers
