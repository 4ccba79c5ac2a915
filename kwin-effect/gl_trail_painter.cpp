// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "gl_trail_painter.h"

#include <kwinglutils.h>

#include <cstddef>

#include "trail/trail_layers.h"
#include "trail_shading.h"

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

// The shared shading, with KWin's names for its inputs and output.
QByteArray fragmentShader(int variant) {
    // GLSL wants the version line ahead of everything else, so the VARIANT define comes right
    // after it and still before the shared shading that is compiled with it.
    return "#version 140\n#define VARIANT " + QByteArray::number(variant) + "\n" + kTrailShading +
           R"(
uniform vec4 color;
uniform float glowSigma;
uniform int additive;
in vec4 shape;
out vec4 fragColor;
void main() {
    fragColor = trailShade(shape, color, glowSigma, additive == 1);
}
)";
}

}  // namespace

// Both are defined here because the header only forward-declares GLShader, and destroying the
// unique_ptrs needs the complete type.
GlTrailPainter::GlTrailPainter() = default;
GlTrailPainter::~GlTrailPainter() = default;

// Builds the shaders on the first paint, when KWin's GL context is there to compile them, and only
// once: a failure is remembered, so later frames return false without compiling again.
bool GlTrailPainter::ensureShader() {
    if (shaders_.empty() && !shaderFailed_) {
        for (int variant = 0; variant < TrailDraws::kVariants; ++variant) {
            shaders_.push_back(KWin::ShaderManager::instance()->loadShaderFromCode(
                kVertexShader, fragmentShader(variant)));
            // One bad variant fails them all, but the loop still fills each slot, which keeps the
            // index in shaders_ equal to the variant number.
            shaderFailed_ = shaderFailed_ || !shaders_.back() || !shaders_.back()->isValid();
        }
    }
    return !shaderFailed_;
}

void GlTrailPainter::paint(const TrailFrame& frame, const QMatrix4x4& projection, double scale) {
    if (!ensureShader())
        return;
    vertices_.build(frame, scale);
    const std::vector<Rgba>& colors = vertices_.colors();
    // Leaves before any GL state is touched, so an empty frame needs no clean-up.
    if (vertices_.vertices().empty())
        return;
    // The first and count of each draw refer to the ordered vertices, so that array is uploaded,
    // not the one build() made.
    draws_.arrange(vertices_.vertices());
    const std::vector<Vertex>& ordered = draws_.ordered();

    const bool additive = TrailLayers::isAdditive(frame.style);
    glEnable(GL_BLEND);
    // Colours are blended as premultiplied: at alpha 0.25 a fragment is added to 0.75 of the scene
    // below it, or to all of it when the style is additive.
    glBlendFunc(GL_ONE, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    static const KWin::GLVertexAttrib layout[] = {
        {KWin::VA_Position, 4, GL_FLOAT, offsetof(Vertex, x)},
        {KWin::VA_TexCoord, 4, GL_FLOAT, offsetof(Vertex, across)}};
    KWin::GLVertexBuffer* buffer = KWin::GLVertexBuffer::streamingBuffer();
    buffer->reset();
    buffer->setAttribLayout(layout, 2, sizeof(Vertex));
    buffer->setData(ordered.data(), ordered.size() * sizeof(Vertex));
    // setData with raw bytes leaves the count as it was.
    buffer->setVertexCount(int(ordered.size()));
    // The attribute arrays stay bound across all the draws; only the shader and its uniforms
    // change between them.
    buffer->bindArrays();
    for (const TrailDraws::Draw& draw : draws_.draws()) {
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
