// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "gl_trail_painter.h"

#include <kwinglutils.h>

#include <algorithm>
#include <cstddef>

#include "trail/trail_layers.h"

namespace vantaro {

namespace {

using Vertex = TrailVertices::Vertex;

// GLSL 1.40; KWin rewrites the version line for GLES. "vertex" and "texCoord" are the names
// KWin binds to its position and texture coordinate attributes.
const QByteArray kVertexShader = R"(#version 140
uniform mat4 modelViewProjectionMatrix;
in vec4 vertex;
in vec4 texCoord;
out vec4 shape;
void main() {
    shape = texCoord;
    gl_Position = modelViewProjectionMatrix * vec4(vertex.xy, 0.0, 1.0);
}
)";

// What a draw's fragments work out: a software rasteriser runs every branch of a shader for
// every fragment, so each kind of shape has its own, made from kFragmentShader with VARIANT
// defined as one of these.
enum Variant { kDotVariant, kConeVariant, kRibbonHeadVariant, kRibbonVariant, kVariants };

// `shape`: the offset from the centre point or line (across, along), the body's half width and
// the opacity; the colour and the glow's standard deviation (0: none) are the draw's. A dot is
// a sharp disc with a Gaussian glow beneath it, a ribbon a sharp bar with the glow of a bar;
// round its head (along 0, negative behind it) the bar ends in a round end and its glow ends
// as well, which further back changes nothing an 8-bit target shows. The glow is added to the
// body in the glowing styles and laid under it in the ink style. A cone falls linearly from
// the middle to nothing at the half width. The result is premultiplied.
const QByteArray kFragmentShader = R"(
uniform vec4 color;
uniform float glowSigma;
uniform int additive;
in vec4 shape;
out vec4 fragColor;

// Abramowitz and Stegun 7.1.27, within 5e-4 (a fifth of an 8-bit step) and without the exp
// that a software rasteriser pays dearly for in every fragment.
float erfApprox(float x) {
    float z = abs(x);
    float p = 1.0 + z * (0.278393 + z * (0.230389 + z * (0.000972 + z * 0.078108)));
    float q = 1.0 / (p * p);
    return sign(x) * (1.0 - q * q);
}

void main() {
    float h = shape.z;
#if VARIANT == 1
    float a = max(0.0, 1.0 - length(shape.xy) / h);
#else
#if VARIANT == 0
    float across = length(shape.xy);
    float d = across;
#elif VARIANT == 2
    float across = abs(shape.x);
    float d = shape.y <= 0.0 ? across : length(shape.xy);
#else
    float across = abs(shape.x);
    float d = across;
#endif
    float body = clamp(h - d + 0.5, 0.0, 1.0);
    float k = 0.70710678 / max(glowSigma, 1e-6);
    float glow = 0.5 * (erfApprox((h - across) * k) + erfApprox((h + across) * k));
#if VARIANT == 2
    // The bar blurred lengthwise as well: it ends where its round end, made square, would (pi / 4
    // of the half width ahead of the head).
    glow *= 0.5 - 0.5 * erfApprox((shape.y - 0.78539816 * h) * k);
#endif
    glow = glowSigma > 0.0 ? glow : 0.0;
    float a = additive == 1 ? body + glow : body + glow * (1.0 - body);
#endif
    a = clamp(a * color.a * shape.w, 0.0, 1.0);
    fragColor = vec4(color.rgb * a, a);
}
)";

// How far behind the round end's square edge (in standard deviations of the glow) the
// lengthwise fall-off keeps 1 - 1e-4 of the glow: 2.6 / k of the shader.
constexpr float kFallOffReach = 2.6f * 1.41421356f;

// Whether a ribbon's piece (six vertices) lies where the round end changes nothing: its
// fragments interpolate `along` and the half width linearly, so its corners tell.
bool farBehindTheHead(const Vertex* piece) {
    return std::all_of(piece, piece + 6, [](const Vertex& v) {
        return v.along - 0.78539816f * v.halfWidth <= -kFallOffReach * v.glowSigma;
    });
}

}  // namespace

GlTrailPainter::GlTrailPainter() = default;
GlTrailPainter::~GlTrailPainter() = default;

bool GlTrailPainter::ensureShader() {
    if (shaders_.empty() && !shaderFailed_) {
        for (int variant = 0; variant < kVariants; ++variant) {
            shaders_.push_back(KWin::ShaderManager::instance()->loadShaderFromCode(
                kVertexShader,
                "#version 140\n#define VARIANT " + QByteArray::number(variant) + kFragmentShader));
            shaderFailed_ = shaderFailed_ || !shaders_.back() || !shaders_.back()->isValid();
        }
    }
    return !shaderFailed_;
}

void GlTrailPainter::arrange(const std::vector<Vertex>& vertices) {
    ordered_.clear();
    draws_.clear();
    // The vertices put in order since `first`, as one draw of `variant` in the look of `look`.
    auto drawSince = [this](int variant, const Vertex& look, size_t first) {
        if (ordered_.size() > first) {
            draws_.push_back({variant, int(look.kind) % TrailVertices::kColors, look.glowSigma,
                              int(first), int(ordered_.size() - first)});
        }
    };
    for (size_t begin = 0; begin < vertices.size();) {
        // One look: the same colour, glow and mode.
        size_t end = begin;
        while (end < vertices.size() && vertices[end].kind == vertices[begin].kind)
            ++end;
        const Vertex& look = vertices[begin];
        const int mode = int(look.kind) / TrailVertices::kColors * TrailVertices::kColors;
        if (mode != TrailVertices::kRibbon) {
            const size_t first = ordered_.size();
            ordered_.insert(ordered_.end(), &vertices[begin], &vertices[begin] + (end - begin));
            drawSince(mode == TrailVertices::kDot ? kDotVariant : kConeVariant, look, first);
        } else {
            // Pieces of one layer do not overlap but along an edge, so their order is free:
            // those round the head first, then the rest without the round end's sums.
            for (const bool far : {false, true}) {
                const size_t first = ordered_.size();
                for (size_t k = begin; k + 6 <= end; k += 6) {
                    if (farBehindTheHead(&vertices[k]) == far)
                        ordered_.insert(ordered_.end(), &vertices[k], &vertices[k] + 6);
                }
                drawSince(far ? kRibbonVariant : kRibbonHeadVariant, look, first);
            }
        }
        begin = end;
    }
}

void GlTrailPainter::paint(const TrailFrame& frame, const QMatrix4x4& projection, double scale) {
    if (!ensureShader())
        return;
    vertices_.build(frame, scale);
    const std::vector<Rgba>& colors = vertices_.colors();
    if (vertices_.vertices().empty())
        return;
    arrange(vertices_.vertices());

    const bool additive = TrailLayers::isAdditive(frame.style);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    static const KWin::GLVertexAttrib layout[] = {
        {KWin::VA_Position, 4, GL_FLOAT, offsetof(Vertex, x)},
        {KWin::VA_TexCoord, 4, GL_FLOAT, offsetof(Vertex, across)}};
    KWin::GLVertexBuffer* buffer = KWin::GLVertexBuffer::streamingBuffer();
    buffer->reset();
    buffer->setAttribLayout(layout, 2, sizeof(Vertex));
    buffer->setData(ordered_.data(), ordered_.size() * sizeof(Vertex));
    // setData with raw bytes leaves the count as it was.
    buffer->setVertexCount(int(ordered_.size()));
    buffer->bindArrays();
    for (const Draw& draw : draws_) {
        KWin::GLShader* shader = shaders_[size_t(draw.variant)].get();
        KWin::ShaderBinder binder(shader);
        shader->setUniform("modelViewProjectionMatrix", projection);
        shader->setUniform("additive", additive ? 1 : 0);
        shader->setUniform("glowSigma", draw.glowSigma);
        const Rgba& c = colors[size_t(draw.color)];
        shader->setUniform("color", QVector4D(float(c.r), float(c.g), float(c.b), float(c.a)));
        buffer->draw(GL_TRIANGLES, draw.first, draw.count);
    }
    buffer->unbindArrays();
    glDisable(GL_BLEND);
}

}  // namespace vantaro
