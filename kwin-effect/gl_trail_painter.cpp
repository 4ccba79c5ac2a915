// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "gl_trail_painter.h"

#include <kwinglutils.h>

#include <cstddef>

#include "trail/trail_layers.h"

namespace vantaro {

namespace {

// GLSL 1.40; KWin rewrites the version line for GLES. "vertex" and "texCoord" are the names
// KWin binds to its position and texture coordinate attributes. The whole frame is one draw:
// each vertex says which colour and glow it is drawn with.
const QByteArray kVertexShader = R"(#version 140
uniform mat4 modelViewProjectionMatrix;
in vec4 vertex;
in vec4 texCoord;
out vec4 shape;
flat out float glowSigma;
flat out int colorIndex;
flat out int mode;
void main() {
    shape = texCoord;
    glowSigma = vertex.z;
    int kind = int(vertex.w + 0.5);
    colorIndex = kind % 16;
    mode = kind / 16;
    gl_Position = modelViewProjectionMatrix * vec4(vertex.xy, 0.0, 1.0);
}
)";

// `shape`: the offset from the centre point or line (across, along), the body's half width and
// the opacity. A dot (mode 0) is a sharp disc with a Gaussian glow of `glowSigma` beneath it, a
// ribbon (mode 2) a sharp bar with a round end at the head (along 0, negative behind it) and the
// glow of a bar that ends there; the glow is added to the body in the glowing styles and laid
// under it in the ink style. A cone (mode 1) falls linearly from the middle to nothing at the
// half width. The result is premultiplied.
const QByteArray kFragmentShader = R"(#version 140
uniform vec4 colors[16];
uniform int additive;
in vec4 shape;
flat in float glowSigma;
flat in int colorIndex;
flat in int mode;
out vec4 fragColor;

// Abramowitz and Stegun 7.1.26, within 1.5e-7.
float erfApprox(float x) {
    float t = 1.0 / (1.0 + 0.3275911 * abs(x));
    float y = 1.0 - ((((1.061405429 * t - 1.453152027) * t + 1.421413741) * t - 0.284496736) * t
                     + 0.254829592) * t * exp(-x * x);
    return sign(x) * y;
}

void main() {
    float h = shape.z;
    bool ribbon = mode == 2;
    // Across a ribbon, or from a dot's centre and round the head.
    float across = ribbon ? abs(shape.x) : length(shape.xy);
    float d = ribbon && shape.y <= 0.0 ? across : length(shape.xy);
    float a;
    if (mode == 1) {
        a = max(0.0, 1.0 - d / h);
    } else {
        float body = clamp(h - d + 0.5, 0.0, 1.0);
        float glow = 0.0;
        if (glowSigma > 0.0) {
            float k = 0.70710678 / glowSigma;
            glow = 0.5 * (erfApprox((h - across) * k) + erfApprox((h + across) * k));
            // The bar blurred lengthwise as well: it ends where its round end, made square,
            // would (pi / 4 of the half width ahead of the head).
            if (ribbon)
                glow *= 0.5 - 0.5 * erfApprox((shape.y - 0.78539816 * h) * k);
        }
        a = additive == 1 ? body + glow : body + glow * (1.0 - body);
    }
    vec4 color = colors[colorIndex];
    a = clamp(a * color.a * shape.w, 0.0, 1.0);
    fragColor = vec4(color.rgb * a, a);
}
)";

}  // namespace

GlTrailPainter::GlTrailPainter() = default;
GlTrailPainter::~GlTrailPainter() = default;

bool GlTrailPainter::ensureShader() {
    if (!shader_ && !shaderFailed_) {
        shader_ =
            KWin::ShaderManager::instance()->loadShaderFromCode(kVertexShader, kFragmentShader);
        shaderFailed_ = !shader_ || !shader_->isValid();
    }
    return !shaderFailed_;
}

void GlTrailPainter::paint(const TrailFrame& frame, const QMatrix4x4& projection, double scale) {
    if (!ensureShader())
        return;
    const TrailStyle& style = frame.style;
    vertices_.build(frame, scale);
    const std::vector<TrailVertices::Vertex>& vertices = vertices_.vertices();
    const std::vector<Rgba>& colors = vertices_.colors();
    if (vertices.empty())
        return;

    const bool additive = TrailLayers::isAdditive(style);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    KWin::ShaderBinder binder(shader_.get());
    shader_->setUniform("modelViewProjectionMatrix", projection);
    shader_->setUniform("additive", additive ? 1 : 0);
    std::vector<float> table;
    for (const Rgba& c : colors)
        table.insert(table.end(), {float(c.r), float(c.g), float(c.b), float(c.a)});
    glUniform4fv(shader_->uniformLocation("colors"), GLsizei(colors.size()), table.data());
    using Vertex = TrailVertices::Vertex;
    static const KWin::GLVertexAttrib layout[] = {
        {KWin::VA_Position, 4, GL_FLOAT, offsetof(Vertex, x)},
        {KWin::VA_TexCoord, 4, GL_FLOAT, offsetof(Vertex, across)}};
    KWin::GLVertexBuffer* buffer = KWin::GLVertexBuffer::streamingBuffer();
    buffer->reset();
    buffer->setAttribLayout(layout, 2, sizeof(Vertex));
    buffer->setData(vertices.data(), vertices.size() * sizeof(Vertex));
    // setData with raw bytes leaves the count as it was.
    buffer->setVertexCount(int(vertices.size()));
    buffer->render(GL_TRIANGLES);
    glDisable(GL_BLEND);
}

}  // namespace vantaro
