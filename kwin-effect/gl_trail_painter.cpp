// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "gl_trail_painter.h"

#include <kwinglutils.h>

#include <QVector4D>
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "trail/ink_color.h"
#include "trail/trail_layers.h"

namespace vantaro {

namespace {

// GLSL 1.40; KWin rewrites the version line for GLES. "vertex" and "texCoord" are the names
// KWin binds to its position and texture coordinate attributes.
const QByteArray kVertexShader = R"(#version 140
uniform mat4 modelViewProjectionMatrix;
in vec2 vertex;
in vec4 texCoord;
out vec4 shape;
void main() {
    shape = texCoord;
    gl_Position = modelViewProjectionMatrix * vec4(vertex, 0.0, 1.0);
}
)";

// `shape`: the offset from the centre line or point (across, along), the body's half width and
// the opacity. A bar is a sharp body with a Gaussian glow of `glowSigma` beneath it, added to it
// in the glowing styles and laid under it in the ink style; a cone falls linearly from the middle
// to nothing at the half width. The result is premultiplied.
const QByteArray kFragmentShader = R"(#version 140
uniform vec4 color;
uniform float glowSigma;
uniform int cone;
uniform int additive;
in vec4 shape;
out vec4 fragColor;

// Abramowitz and Stegun 7.1.26, within 1.5e-7.
float erfApprox(float x) {
    float t = 1.0 / (1.0 + 0.3275911 * abs(x));
    float y = 1.0 - ((((1.061405429 * t - 1.453152027) * t + 1.421413741) * t - 0.284496736) * t
                     + 0.254829592) * t * exp(-x * x);
    return sign(x) * y;
}

void main() {
    float d = length(shape.xy);
    float h = shape.z;
    float a;
    if (cone == 1) {
        a = max(0.0, 1.0 - d / h);
    } else {
        float body = clamp(h - d + 0.5, 0.0, 1.0);
        float glow = 0.0;
        if (glowSigma > 0.0) {
            float k = 0.70710678 / glowSigma;
            glow = 0.5 * (erfApprox((h - d) * k) + erfApprox((h + d) * k));
        }
        a = additive == 1 ? body + glow : body + glow * (1.0 - body);
    }
    a = clamp(a * color.a * shape.w, 0.0, 1.0);
    fragColor = vec4(color.rgb * a, a);
}
)";

using Vertex = GlTrailPainter::Vertex;

// Two triangles covering the square of half side `r` around `c` (device pixels), whose
// fragments measure their distance from `c`.
void addSquare(std::vector<Vertex>& out, Point c, double r, double halfWidth, double opacity) {
    auto corner = [&](double sx, double sy) {
        return Vertex{float(c.x + sx * r), float(c.y + sy * r), float(sx * r),
                      float(sy * r),       float(halfWidth),    float(opacity)};
    };
    const Vertex a = corner(-1, -1), b = corner(1, -1), d = corner(-1, 1), e = corner(1, 1);
    out.insert(out.end(), {a, b, d, b, e, d});
}

// The ribbon as triangles reaching `reach` points beyond the body on each side, and the half
// square ahead of the head that rounds it off.
void addRibbon(std::vector<Vertex>& out, const RibbonGeometry& ribbon, double width, double reach,
               double scale) {
    const size_t n = ribbon.centers.size();
    auto side = [&](size_t k, double sign) {
        const double h = ribbon.profile[k] * width / 2;
        const double r = h + reach;
        const Point p = (ribbon.centers[k] + ribbon.normals[k] * (sign * r)) * scale;
        return Vertex{float(p.x), float(p.y),       float(sign * r * scale),
                      0.f,        float(h * scale), float(ribbon.opacities[k])};
    };
    for (size_t k = 0; k + 1 < n; ++k) {
        const Vertex l0 = side(k, 1), r0 = side(k, -1), l1 = side(k + 1, 1), r1 = side(k + 1, -1);
        out.insert(out.end(), {l0, r0, l1, r0, r1, l1});
    }
    const Point ahead = ribbon.centers[0] - ribbon.centers[1];
    const double length = std::hypot(ahead.x, ahead.y);
    if (!(length > 0) || !(ribbon.opacities[0] > 0))
        return;
    const Point forward = ahead * (1 / length);
    const double h = ribbon.profile[0] * width / 2;
    const double r = h + reach;
    auto corner = [&](double sign, double along) {
        const Point p =
            (ribbon.centers[0] + ribbon.normals[0] * (sign * r) + forward * along) * scale;
        return Vertex{float(p.x),           float(p.y),       float(sign * r * scale),
                      float(along * scale), float(h * scale), float(ribbon.opacities[0])};
    };
    const Vertex l0 = corner(1, 0), r0 = corner(-1, 0), l1 = corner(1, r), r1 = corner(-1, r);
    out.insert(out.end(), {l0, r0, l1, r0, r1, l1});
}

// How far a glow of `blur` points is drawn beyond its body, a point of rounding included.
double glowReach(double blur) {
    return 1.5 * blur + 1;
}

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
    const bool additive = TrailLayers::isAdditive(style);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    KWin::ShaderBinder binder(shader_.get());
    shader_->setUniform("modelViewProjectionMatrix", projection);
    shader_->setUniform("additive", additive ? 1 : 0);
    if (frame.ribbon) {
        TrailLayers::forEach(
            *frame.ribbon, style,
            [&](const RibbonGeometry& ribbon, const Rgba& color, double width, double blur) {
                vertices_.clear();
                addRibbon(vertices_, ribbon, width, glowReach(blur), scale);
                draw(vertices_, GL_TRIANGLES, color, blur, false, scale);
            });
    }
    if (frame.head) {
        const TrailLayers::Bloom bloom = TrailLayers::tipBloom(style, frame.headOpacity);
        const double radius = TrailStyle::tipBloomRadius(style.baseWidth) * scale;
        if (bloom.middle > 0 && radius > 0) {
            vertices_.clear();
            addSquare(vertices_, *frame.head * scale, radius, radius, bloom.middle);
            draw(vertices_, GL_TRIANGLES, withAlpha(bloom.color, 1), 0, true, scale);
        }
    }
    if (!frame.sparks.empty()) {
        const double blur = TrailLayers::sparkBlur(style);
        const double dot = 1.5;
        vertices_.clear();
        for (const Spark& spark : frame.sparks) {
            addSquare(vertices_, spark.position * scale, (dot + glowReach(blur)) * scale,
                      dot * scale, std::max(spark.life, 0.0));
        }
        draw(vertices_, GL_TRIANGLES, TrailLayers::sparkColor(style), blur, false, scale);
    }
    glDisable(GL_BLEND);
}

void GlTrailPainter::draw(const std::vector<Vertex>& vertices, unsigned mode, const Rgba& color,
                          double blur, bool cone, double scale) {
    if (vertices.empty())
        return;
    static const KWin::GLVertexAttrib layout[] = {
        {KWin::VA_Position, 2, GL_FLOAT, offsetof(Vertex, x)},
        {KWin::VA_TexCoord, 4, GL_FLOAT, offsetof(Vertex, across)}};
    shader_->setUniform("color",
                        QVector4D(float(color.r), float(color.g), float(color.b), float(color.a)));
    shader_->setUniform("glowSigma", float(blur / 2 * scale));
    shader_->setUniform("cone", cone ? 1 : 0);
    KWin::GLVertexBuffer* buffer = KWin::GLVertexBuffer::streamingBuffer();
    buffer->reset();
    buffer->setAttribLayout(layout, 2, sizeof(Vertex));
    buffer->setData(vertices.data(), vertices.size() * sizeof(Vertex));
    // setData with raw bytes leaves the count as it was.
    buffer->setVertexCount(int(vertices.size()));
    buffer->render(mode);
}

}  // namespace vantaro
