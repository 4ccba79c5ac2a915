// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QMatrix4x4>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "trail_vertices.h"

namespace KWin {
class GLShader;
}

namespace vantaro {

// Draws a trail frame with OpenGL on top of the scene KWin has just painted, from the frame's
// TrailVertices in one buffer, in their order: the layers of a ribbon together over the widest
// one's pieces, so that each pixel is shaded and blended once, then the tip bloom's cone and the
// sparks' glowing dots. The fragments work out each layer's body and Gaussian glow from their
// distance to the centre line.
class GlTrailPainter {
public:
    GlTrailPainter();
    ~GlTrailPainter();

    // `projection` maps device pixels of the output onto the render target; `scale` is device
    // pixels per logical pixel. Draws nothing if the shader cannot be built.
    void paint(const TrailFrame& frame, const QMatrix4x4& projection, double scale);

private:
    // The most layers of one ribbon drawn together.
    static constexpr int kMaxLayers = 6;
    // One run of the vertices drawn with one shader variant, with its layers' colours (indices),
    // glows and half widths (as multiples of the vertices').
    struct Draw {
        int variant;
        int layers;
        std::array<int, kMaxLayers> color;
        std::array<float, kMaxLayers> sigma;
        std::array<float, kMaxLayers> width;
        int first;
        int count;
    };

    // The shader of `variant` for `layers` layers, made when first asked for; null if it
    // cannot be built (then nothing is drawn any more).
    KWin::GLShader* shader(int variant, int layers);
    // Fills ordered_ and draws_ from the frame's vertices.
    void arrange(const std::vector<TrailVertices::Vertex>& vertices);

    std::map<int, std::unique_ptr<KWin::GLShader>> shaders_;
    bool shaderFailed_ = false;
    // Kept between frames for their capacity.
    TrailVertices vertices_;
    std::vector<TrailVertices::Vertex> merged_;
    std::vector<TrailVertices::Vertex> ordered_;
    std::vector<Draw> draws_;
};

}  // namespace vantaro
