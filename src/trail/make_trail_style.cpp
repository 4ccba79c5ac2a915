// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/make_trail_style.h"

#include "settings/app_state.h"

namespace vantaro {

// Gathers the colours, sizes and switches of AppState into a TrailStyle value, deriving the core
// width and the distance cap on the way.
TrailStyle makeTrailStyle(const AppState& state) {
    TrailStyle style;
    style.core = state.coreColor();
    style.inner = state.innerColor();
    style.mid = state.midColor();
    style.outer = state.outerColor();
    style.preset = state.currentPreset();
    // Reads style.preset, so the preset must be assigned before this line.
    style.coreWidthFraction = TrailStyle::coreWidthFractionFor(style.preset);
    style.baseWidth = state.baseWidth();
    style.glowSize = state.glowSize();
    style.taper = state.taper();
    style.highContrast = state.highContrast();
    style.maxDistance = TrailStyle::lengthCap(state.trailLength());
    return style;
}

}  // namespace vantaro
