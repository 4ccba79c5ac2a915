// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <vector>

#include "common/rgba.h"
#include "trail/trail_frame.h"

namespace vantaro {

// The triangles the effect's GL painter draws a trail frame with, and the colour table its
// shader reads: every ribbon layer as long pieces reaching its glow's width beyond the body on
// each side (less where the glow fades to nothing an 8-bit target can show: a faint or thin
// part of the ribbon), with a half square rounding off the head; the tip bloom as a cone; each
// spark as a glowing dot. Nothing for a frame with more layers than the table holds, a position
// that is not a number or a scale that is not a positive one.
class TrailVertices {
public:
    // Per vertex: the position in device pixels, the glow's standard deviation (device
    // pixels) and the shader's kind (the colour's index plus the mode), then the fragment's
    // offset from the centre (across and along, device pixels), the half width of the body and
    // the opacity.
    struct Vertex {
        float x, y, glowSigma, kind;
        float across, along, halfWidth, opacity;
    };
    // The shader's table holds this many colours; the mode is a multiple of it: a glowing dot,
    // a cone, or a ribbon (along is 0 at its head and falls behind it).
    static constexpr int kColors = 16;
    static constexpr int kDot = 0;
    static constexpr int kCone = kColors;
    static constexpr int kRibbon = 2 * kColors;

    // The frame at `scale` device pixels per logical pixel; positions become device pixels.
    void build(const TrailFrame& frame, double scale);

    // How far a layer's glow of `blur` points is drawn beyond its body, a point of rounding
    // included.
    static double glowReach(double blur) { return 1.5 * blur + 1; }

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<Rgba>& colors() const { return colors_; }

private:
    std::vector<Vertex> vertices_;
    std::vector<Rgba> colors_;
};

}  // namespace vantaro
