// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QMatrix4x4>
#include <memory>
#include <vector>

#include "trail_frame.h"

namespace KWin {
class GLShader;
}

namespace vantaro {

// Draws a trail frame with OpenGL on top of the scene KWin has just painted, in one draw: every
// ribbon layer as triangles whose fragments work out the layer's body and Gaussian glow from
// their distance to the centre line, the sparks as glowing dots and the tip bloom as a cone.
class GlTrailPainter {
public:
    GlTrailPainter();
    ~GlTrailPainter();

    // `projection` maps device pixels of the output onto the render target; `scale` is device
    // pixels per logical pixel. Draws nothing if the shader cannot be built.
    void paint(const TrailFrame& frame, const QMatrix4x4& projection, double scale);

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

private:
    bool ensureShader();

    std::unique_ptr<KWin::GLShader> shader_;
    bool shaderFailed_ = false;
    std::vector<Vertex> vertices_;  // kept between frames for its capacity
};

}  // namespace vantaro
