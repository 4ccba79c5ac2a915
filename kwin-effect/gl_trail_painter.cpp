// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "gl_trail_painter.h"

#include <kwinglutils.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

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
// defined as one of these and LAYERS as the number of layers the draw lays over each other.
enum Variant { kDotVariant, kConeVariant, kRibbonHeadVariant, kRibbonVariant, kVariants };

// `shape`: the offset from the centre point or line (across, along), the first layer's half
// width and the opacity; each layer's colour, glow (standard deviation, 0: none) and half width
// (a multiple of the first's) are the draw's. A dot is a sharp disc with a Gaussian glow
// beneath it, a ribbon's layer a sharp bar with the glow of a bar; round its head (along 0,
// negative behind it) the bar ends in a round end and its glow ends as well, which further back
// changes nothing an 8-bit target shows. The glow is added to the body in the glowing styles
// and laid under it in the ink style. A cone falls linearly from the middle to nothing at the
// half width. The layers are laid over each other here, as blending them one after the other
// would (added, or each over those before it), so that each pixel is blended once; the result
// is premultiplied.
const QByteArray kFragmentShader = R"(
uniform vec4 colors[LAYERS];
uniform float sigmas[LAYERS];
uniform float widths[LAYERS];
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
#if VARIANT == 1
    float a = clamp(max(0.0, 1.0 - length(shape.xy) / shape.z) * colors[0].a * shape.w, 0.0, 1.0);
    fragColor = vec4(colors[0].rgb * a, a);
#else
#if VARIANT == 0
    float across = length(shape.xy);
    float d = across;
#elif VARIANT == 2
    float across = abs(shape.x);
    float d = length(vec2(across, max(shape.y, 0.0)));
#else
    float across = abs(shape.x);
    float d = across;
#endif
    vec4 sum = vec4(0.0);
    for (int i = 0; i < LAYERS; ++i) {
        float h = shape.z * widths[i];
        float body = clamp(h - d + 0.5, 0.0, 1.0);
        float k = 0.70710678 / max(sigmas[i], 1e-6);
        float glow = 0.5 * (erfApprox((h - across) * k) + erfApprox((h + across) * k));
#if VARIANT == 2
        // The bar blurred lengthwise as well: it ends where its round end, made square, would
        // (pi / 4 of the half width ahead of the head).
        glow *= 0.5 - 0.5 * erfApprox((shape.y - 0.78539816 * h) * k);
#endif
        glow = sigmas[i] > 0.0 ? glow : 0.0;
        float a = additive == 1 ? body + glow : body + glow * (1.0 - body);
        a = clamp(a * colors[i].a * shape.w, 0.0, 1.0);
        vec4 c = vec4(colors[i].rgb * a, a);
        sum = additive == 1 ? sum + c : c + sum * (1.0 - a);
    }
    fragColor = sum;
#endif
}
)";

// How far behind the round end's square edge (in standard deviations of the glow) the
// lengthwise fall-off keeps 1 - 1e-4 of the glow: 2.6 / k of the shader.
constexpr float kFallOffReach = 2.6f * 1.41421356f;

int modeOf(const Vertex& v) {
    return int(v.kind) / TrailVertices::kColors * TrailVertices::kColors;
}

// Whether two runs of ribbon vertices are layers of one ribbon: the same pieces, with the same
// length and opacity at each corner, and half widths in one ratio (set in `ratio`).
bool sameRibbon(const Vertex* a, const Vertex* b, size_t count, float& ratio) {
    const Vertex* widest = std::max_element(
        a, a + count, [](const Vertex& x, const Vertex& y) { return x.halfWidth < y.halfWidth; });
    const size_t at = size_t(widest - a);
    ratio = widest->halfWidth > 0 ? b[at].halfWidth / widest->halfWidth : 1.0f;
    for (size_t k = 0; k < count; ++k) {
        if (modeOf(b[k]) != TrailVertices::kRibbon || a[k].opacity != b[k].opacity ||
            std::abs(a[k].along - b[k].along) > 1e-3f * std::max(1.0f, std::abs(a[k].along)) ||
            std::abs(b[k].halfWidth - ratio * a[k].halfWidth) >
                1e-3f * std::max(1.0f, b[k].halfWidth))
            return false;
    }
    return true;
}

}  // namespace

GlTrailPainter::GlTrailPainter() = default;
GlTrailPainter::~GlTrailPainter() = default;

KWin::GLShader* GlTrailPainter::shader(int variant, int layers) {
    std::unique_ptr<KWin::GLShader>& made = shaders_[variant * (kMaxLayers + 1) + layers];
    if (!made && !shaderFailed_) {
        made = KWin::ShaderManager::instance()->loadShaderFromCode(
            kVertexShader, "#version 140\n#define VARIANT " + QByteArray::number(variant) +
                               "\n#define LAYERS " + QByteArray::number(layers) + kFragmentShader);
        shaderFailed_ = !made || !made->isValid();
    }
    return shaderFailed_ ? nullptr : made.get();
}

void GlTrailPainter::arrange(const std::vector<Vertex>& vertices) {
    ordered_.clear();
    draws_.clear();
    // Runs of one look: the same colour, glow and mode.
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t begin = 0; begin < vertices.size();) {
        size_t end = begin;
        while (end < vertices.size() && vertices[end].kind == vertices[begin].kind)
            ++end;
        runs.emplace_back(begin, end);
        begin = end;
    }
    for (size_t r = 0; r < runs.size();) {
        const auto [begin, end] = runs[r];
        const Vertex& first = vertices[begin];
        Draw draw{};
        draw.layers = 1;
        draw.color[0] = int(first.kind) % TrailVertices::kColors;
        draw.sigma[0] = first.glowSigma;
        draw.width[0] = 1;
        draw.first = int(ordered_.size());
        if (modeOf(first) != TrailVertices::kRibbon) {
            draw.variant = modeOf(first) == TrailVertices::kDot ? kDotVariant : kConeVariant;
            ordered_.insert(ordered_.end(), vertices.begin() + long(begin),
                            vertices.begin() + long(end));
            draw.count = int(end - begin);
            draws_.push_back(draw);
            ++r;
            continue;
        }
        // The layers that follow on the same pieces are drawn with it, over the widest of them
        // (beyond a layer's own pieces its glow changes nothing).
        const size_t count = end - begin;
        size_t next = r + 1;
        float ratio = 1;
        while (next < runs.size() && draw.layers < kMaxLayers &&
               runs[next].second - runs[next].first == count &&
               sameRibbon(&first, &vertices[runs[next].first], count, ratio)) {
            const Vertex& layer = vertices[runs[next].first];
            draw.color[size_t(draw.layers)] = int(layer.kind) % TrailVertices::kColors;
            draw.sigma[size_t(draw.layers)] = layer.glowSigma;
            draw.width[size_t(draw.layers)] = ratio;
            ++draw.layers;
            ++next;
        }
        merged_.resize(count);
        for (size_t k = 0; k < count; ++k) {
            Vertex widest = vertices[begin + k];
            for (size_t l = r + 1; l < next; ++l) {
                const Vertex& v = vertices[runs[l].first + k];
                if (std::abs(v.across) > std::abs(widest.across)) {
                    widest.x = v.x;
                    widest.y = v.y;
                    widest.across = v.across;
                    widest.along = v.along;
                }
            }
            merged_[k] = widest;
        }
        // Where the round end changes nothing for any layer: each piece's fragments
        // interpolate `along` and the half width linearly, so its corners tell.
        auto farBehind = [&draw](const Vertex* piece) {
            return std::all_of(piece, piece + 6, [&draw](const Vertex& v) {
                for (int l = 0; l < draw.layers; ++l) {
                    if (v.along - 0.78539816f * v.halfWidth * draw.width[size_t(l)] >
                        -kFallOffReach * draw.sigma[size_t(l)])
                        return false;
                }
                return true;
            });
        };
        // Pieces of one ribbon do not overlap but along an edge, so their order is free: those
        // round the head first, then the rest without the round end's sums.
        for (const Variant variant : {kRibbonHeadVariant, kRibbonVariant}) {
            draw.variant = variant;
            draw.first = int(ordered_.size());
            for (size_t k = 0; k + 6 <= count; k += 6) {
                if (farBehind(&merged_[k]) == (variant == kRibbonVariant))
                    ordered_.insert(ordered_.end(), &merged_[k], &merged_[k] + 6);
            }
            draw.count = int(ordered_.size()) - draw.first;
            if (draw.count > 0)
                draws_.push_back(draw);
        }
        r = next;
    }
}

void GlTrailPainter::paint(const TrailFrame& frame, const QMatrix4x4& projection, double scale) {
    if (shaderFailed_)
        return;
    vertices_.build(frame, scale);
    const std::vector<Rgba>& colors = vertices_.colors();
    if (vertices_.vertices().empty())
        return;
    arrange(vertices_.vertices());
    for (const Draw& draw : draws_) {
        if (!shader(draw.variant, draw.layers))
            return;
    }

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
        KWin::GLShader* program = shader(draw.variant, draw.layers);
        KWin::ShaderBinder binder(program);
        program->setUniform("modelViewProjectionMatrix", projection);
        program->setUniform("additive", additive ? 1 : 0);
        float table[4 * kMaxLayers];
        for (int l = 0; l < draw.layers; ++l) {
            const Rgba& c = colors[size_t(draw.color[size_t(l)])];
            const float channels[] = {float(c.r), float(c.g), float(c.b), float(c.a)};
            std::copy(std::begin(channels), std::end(channels), table + 4 * l);
        }
        glUniform4fv(program->uniformLocation("colors"), draw.layers, table);
        glUniform1fv(program->uniformLocation("sigmas"), draw.layers, draw.sigma.data());
        glUniform1fv(program->uniformLocation("widths"), draw.layers, draw.width.data());
        buffer->draw(GL_TRIANGLES, draw.first, draw.count);
    }
    buffer->unbindArrays();
    glDisable(GL_BLEND);
}

}  // namespace vantaro
