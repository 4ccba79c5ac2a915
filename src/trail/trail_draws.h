// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <vector>

#include "trail/trail_vertices.h"

namespace vantaro {

// A trail frame's vertices in the order a GPU draws them, in runs of one shader variant, colour
// and glow each. A software rasteriser runs every branch of a shader for every fragment, so each
// kind of shape has a variant of its own; a ribbon's pieces round its head get the round end's
// sums, the rest (where the round end changes nothing an 8-bit target shows) go without.
class TrailDraws {
public:
    // What a run's fragments work out: the shading's VARIANT.
    enum Variant { kDot, kCone, kRibbonHead, kRibbon, kVariants };

    struct Draw {
        Variant variant;
        int color;  // index in the vertices' colour table
        float glowSigma;
        int first;  // in ordered()
        int count;
    };

    void arrange(const std::vector<TrailVertices::Vertex>& vertices);

    const std::vector<TrailVertices::Vertex>& ordered() const { return ordered_; }
    const std::vector<Draw>& draws() const { return draws_; }

private:
    // Kept between frames for their capacity.
    std::vector<TrailVertices::Vertex> ordered_;
    std::vector<Draw> draws_;
};

}  // namespace vantaro
