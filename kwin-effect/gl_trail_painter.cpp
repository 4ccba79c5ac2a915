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

using Vertex = GlTrailPainter::Vertex;

// The longest piece of ribbon drawn as one quad (points), and how far its direction may turn
// along it (1 - cos of the angle: about 4 degrees), which keeps the centre line within a fifth
// of a point of the curve.
constexpr double kLongestPiece = 24;
constexpr double kStraight = 0.0025;

// How a shape is drawn: the glow's standard deviation (device pixels) and the shader's kind,
// the colour's index plus 16 times the mode (kDot, kCone, kRibbon).
struct Look {
    float glowSigma;
    float kind;
};

// Two triangles covering the square of half side `r` around `c` (device pixels), whose
// fragments measure their distance from `c`.
void addSquare(std::vector<Vertex>& out, Look look, Point c, double r, double halfWidth,
               double opacity) {
    auto corner = [&](double sx, double sy) {
        return Vertex{float(c.x + sx * r), float(c.y + sy * r), look.glowSigma,   look.kind,
                      float(sx * r),       float(sy * r),       float(halfWidth), float(opacity)};
    };
    const Vertex a = corner(-1, -1), b = corner(1, -1), d = corner(-1, 1), e = corner(1, 1);
    out.insert(out.end(), {a, b, d, b, e, d});
}

// The ribbon as triangles reaching `reach` points beyond the body on each side, and the half
// square ahead of the head that rounds it off.
void addRibbon(std::vector<Vertex>& out, Look look, const RibbonGeometry& ribbon, double width,
               double reach, double scale) {
    const size_t n = ribbon.centers.size();
    // How far behind the head each centre lies along the line.
    std::vector<double> behind(n, 0.0);
    for (size_t k = 1; k < n; ++k)
        behind[k] = behind[k - 1] + distance(ribbon.centers[k - 1], ribbon.centers[k]);
    auto side = [&](size_t k, double sign) {
        const double h = ribbon.profile[k] * width / 2;
        const double r = h + reach;
        const Point p = (ribbon.centers[k] + ribbon.normals[k] * (sign * r)) * scale;
        return Vertex{float(p.x),
                      float(p.y),
                      look.glowSigma,
                      look.kind,
                      float(sign * r * scale),
                      float(-behind[k] * scale),
                      float(h * scale),
                      float(ribbon.opacities[k])};
    };
    // Long pieces: a thin sliver costs a software rasteriser nearly as much as a wide one.
    // A centre is skipped while the line runs straight on and the piece stays short.
    size_t from = 0;
    for (size_t k = 1; k < n; ++k) {
        const bool last = k + 1 == n;
        if (!last && distance(ribbon.centers[from], ribbon.centers[k + 1]) <= kLongestPiece &&
            1 - (ribbon.normals[from].x * ribbon.normals[k + 1].x +
                 ribbon.normals[from].y * ribbon.normals[k + 1].y) <=
                kStraight) {
            continue;
        }
        const Vertex l0 = side(from, 1), r0 = side(from, -1), l1 = side(k, 1), r1 = side(k, -1);
        out.insert(out.end(), {l0, r0, l1, r0, r1, l1});
        from = k;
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
        return Vertex{float(p.x),
                      float(p.y),
                      look.glowSigma,
                      look.kind,
                      float(sign * r * scale),
                      float(along * scale),
                      float(h * scale),
                      float(ribbon.opacities[0])};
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
    vertices_.clear();
    std::vector<Rgba> colors;
    // The colour's index in the shader's table, with `cone` its kind.
    auto look = [&colors, scale](const Rgba& color, double blur, int mode) {
        colors.push_back(color);
        return Look{float(blur / 2 * scale), float(colors.size() - 1 + mode)};
    };
    if (frame.ribbon) {
        TrailLayers::forEach(
            *frame.ribbon, style,
            [&](const RibbonGeometry& ribbon, const Rgba& color, double width, double blur) {
                addRibbon(vertices_, look(color, blur, kRibbon), ribbon, width, glowReach(blur),
                          scale);
            });
    }
    if (frame.head) {
        const TrailLayers::Bloom bloom = TrailLayers::tipBloom(style, frame.headOpacity);
        const double radius = TrailStyle::tipBloomRadius(style.baseWidth) * scale;
        if (bloom.middle > 0 && radius > 0) {
            addSquare(vertices_, look(withAlpha(bloom.color, 1), 0, kCone), *frame.head * scale,
                      radius, radius, bloom.middle);
        }
    }
    if (!frame.sparks.empty()) {
        const double blur = TrailLayers::sparkBlur(style);
        const double dot = 1.5;
        const Look spark = look(TrailLayers::sparkColor(style), blur, kDot);
        for (const Spark& s : frame.sparks) {
            addSquare(vertices_, spark, s.position * scale, (dot + glowReach(blur)) * scale,
                      dot * scale, std::max(s.life, 0.0));
        }
    }
    if (vertices_.empty() || colors.size() > size_t(kColors))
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
    static const KWin::GLVertexAttrib layout[] = {
        {KWin::VA_Position, 4, GL_FLOAT, offsetof(Vertex, x)},
        {KWin::VA_TexCoord, 4, GL_FLOAT, offsetof(Vertex, across)}};
    KWin::GLVertexBuffer* buffer = KWin::GLVertexBuffer::streamingBuffer();
    buffer->reset();
    buffer->setAttribLayout(layout, 2, sizeof(Vertex));
    buffer->setData(vertices_.data(), vertices_.size() * sizeof(Vertex));
    // setData with raw bytes leaves the count as it was.
    buffer->setVertexCount(int(vertices_.size()));
    buffer->render(GL_TRIANGLES);
    glDisable(GL_BLEND);
}

}  // namespace vantaro
