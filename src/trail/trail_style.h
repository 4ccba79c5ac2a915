// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <algorithm>
#include <optional>

#include "common/rgba.h"
#include "settings/preset.h"

namespace vantaro {

// How a trail is drawn: with its glow and translucency, for a desktop whose compositing manager
// blends the overlay over what lies beneath; or solid, for a shaped window on a desktop without
// one: the body only (no glow, no bloom, the sparks as bare dots), each pixel that is at least
// half opaque drawn in its own colour at full opacity and every other pixel left out.
enum class TrailLook { glowing, solid };

// The settings one drawing pass works from, taken once per pass so the whole frame uses one
// consistent set of values. Built from the settings by `makeTrailStyle` (make_trail_style.h).
struct TrailStyle {
    Rgba core;
    double coreWidthFraction = 0.25;  // core line width as a fraction of baseWidth
    Rgba inner;
    Rgba mid;
    Rgba outer;
    double baseWidth = 6.0;  // points
    double glowSize = 28.0;  // points
    double taper = 0.85;
    bool highContrast = false;          // the ink style for light backgrounds
    std::optional<Preset> preset;       // the preset the colours match, if any
    std::optional<double> maxDistance;  // length cap of the length fade; none: no fade
    TrailLook look = TrailLook::glowing;

    // The trail is cut to this many points of path: 12 points per unit of `trailLength`, never
    // below 96.
    static double lengthCap(double trailLength) { return std::max(12.0 * trailLength, 96.0); }
    // "dracula" draws a wider core line.
    static double coreWidthFractionFor(std::optional<Preset> preset) {
        return preset == Preset::dracula ? 0.35 : 0.25;
    }
    // How far the drawn effect reaches beyond the trail's points and sparks (glow included), as
    // one generous margin.
    static double effectOutset(double baseWidth, double glowSize) {
        return std::max(1.8 * baseWidth, 3.0 * glowSize) + 12.0;
    }
    // The radius of the bloom at the pointer.
    static double tipBloomRadius(double baseWidth) { return 2.2 * baseWidth; }
    // How far a spark's dot alone reaches from its position (the solid look), a point of
    // rounding included.
    static constexpr double kSparkDotReach = 1.5 + 1.0;
};

}  // namespace vantaro
