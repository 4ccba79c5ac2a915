// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/trail_vertices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "trail/ink_color.h"
#include "trail/trail_layers.h"

namespace vantaro {

namespace {

using Vertex = TrailVertices::Vertex;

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

// Points beyond the body of half width `h` (points) past which a glow of deviation `sigma`
// (points) changes no channel by half a step of 8 bits, where that change is at most `peak`
// (with the opacity) times the blurred bar's value. That value is at most
// 1/2 erfc(d / (sigma sqrt 2)) <= 1/2 exp(-d^2 / (2 sigma^2)) and at most
// 2 h / (sigma sqrt(2 pi)) exp(-d^2 / (2 sigma^2)) at d beyond the body. A blended change that
// small rounds to nothing, so triangles may stop there.
double visibleGlow(double h, double sigma, double peak) {
    if (!(sigma > 0))
        return 0;
    const double wide = peak * 255;
    const double thin = std::min(wide, wide * 2 * h / (sigma * std::sqrt(2 * std::numbers::pi)));
    return thin > 0.5 ? sigma * std::sqrt(2 * std::log(2 * thin)) : 0;
}

// The ribbon as triangles reaching `reach` points beyond the body on each side, or less where
// its glow fades to nothing (a faint or thin part of it), and the half square ahead of the
// head that rounds it off. `peak` bounds what the colour adds or takes away per unit of glow.
void addRibbon(std::vector<Vertex>& out, Look look, const RibbonGeometry& ribbon, double width,
               double reach, double peak, double scale) {
    const double sigma = look.glowSigma / scale;
    const size_t n = ribbon.centers.size();
    // How far behind the head each centre lies along the line.
    std::vector<double> behind(n, 0.0);
    for (size_t k = 1; k < n; ++k)
        behind[k] = behind[k - 1] + distance(ribbon.centers[k - 1], ribbon.centers[k]);
    auto side = [&](size_t k, double sign) {
        const double h = ribbon.profile[k] * width / 2;
        // A point of rounding, as in the full reach.
        const double r = h + std::min(reach, visibleGlow(h, sigma, peak * ribbon.opacities[k]) + 1);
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
    const double r = h + std::min(reach, visibleGlow(h, sigma, peak * ribbon.opacities[0]) + 1);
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

}  // namespace

void TrailVertices::build(const TrailFrame& frame, double scale) {
    vertices_.clear();
    colors_.clear();
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    const TrailStyle& style = frame.style;
    const bool additive = TrailLayers::isAdditive(style);
    // The colour's index in the shader's table, plus the mode.
    auto look = [this, scale](const Rgba& color, double blur, int mode) {
        colors_.push_back(color);
        return Look{float(blur / 2 * scale), float(colors_.size() - 1 + mode)};
    };
    if (frame.ribbon) {
        TrailLayers::forEach(
            *frame.ribbon, style,
            [&](const RibbonGeometry& ribbon, const Rgba& color, double width, double blur) {
                // Added, the glow brightens by its colour; laid over, it darkens what is
                // beneath by its alpha.
                const double alpha = std::clamp(color.a, 0.0, 1.0);
                const double peak =
                    additive ? std::clamp(std::max({color.r, color.g, color.b}), 0.0, 1.0) * alpha
                             : alpha;
                addRibbon(vertices_, look(color, blur, kRibbon), ribbon, width, glowReach(blur),
                          peak, scale);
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
    // More colours than the shader's table holds, or a position that is not a number: drawn
    // not at all rather than wrongly.
    const bool finite = std::all_of(vertices_.begin(), vertices_.end(), [](const Vertex& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.across) &&
               std::isfinite(v.along) && std::isfinite(v.halfWidth) && std::isfinite(v.opacity);
    });
    if (colors_.size() > size_t(kColors) || !finite) {
        vertices_.clear();
        colors_.clear();
    }
}

}  // namespace vantaro
