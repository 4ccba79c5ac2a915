// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QMatrix4x4>
#include <memory>
#include <vector>

#include "trail/trail_draws.h"
#include "trail/trail_vertices.h"

namespace KWin {
class GLShader;
}

namespace vantaro {

// Draws a trail frame with OpenGL on top of the scene KWin has just painted, from the frame's
// TrailVertices in one buffer: a draw for each look (colour, glow and shape) in their order,
// whose fragments work out each layer's body and Gaussian glow from their distance to the
// centre line, the sparks' glowing dots and the tip bloom's cone.
class GlTrailPainter {
public:
    GlTrailPainter();
    ~GlTrailPainter();

    // `projection` maps device pixels of the output onto the render target; `scale` is device
    // pixels per logical pixel. Draws nothing if the shader cannot be built.
    void paint(const TrailFrame& frame, const QMatrix4x4& projection, double scale);

private:
    bool ensureShader();

    std::vector<std::unique_ptr<KWin::GLShader>> shaders_;  // by variant
    bool shaderFailed_ = false;
    // Kept between frames for their capacity.
    TrailVertices vertices_;
    TrailDraws draws_;
};

}  // namespace vantaro
