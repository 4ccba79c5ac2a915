// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/gnome/cogl_trail_rectangles.h"

#include <QRectF>
#include <algorithm>
#include <cmath>

namespace vantaro {

namespace {

using Vertex = TrailVertices::Vertex;

// The rectangle of the quad whose six vertices are {P, Q, R, Q, S, R}, triangles (P, Q, R) and
// (Q, S, R): Q and R are the diagonal. End u0 is P (side 1) and Q (side -1), end u1 R (side 1)
// and S (side -1).
void addQuad(float* out, const Vertex* v, const TrailCanvas::Part& part) {
    const Vertex& p = v[0];
    const Vertex& q = v[1];
    const Vertex& r = v[2];
    const Vertex& s = v[4];
    const auto stageX = [&part](float x) { return float(part.origin.x() + x * part.unit); };
    const auto stageY = [&part](float y) { return float(part.origin.y() + y * part.unit); };
    const auto half = [&part](float a, float b) { return float((a - b) / 2 * part.unit); };
    // Per layer: s at u0, s at u1; t is the side for layer 0.
    const float ends[CoglTrailRectangles::kLayers][2] = {
        {(stageX(p.x) + stageX(q.x)) / 2, (stageX(r.x) + stageX(s.x)) / 2},
        {(stageY(p.y) + stageY(q.y)) / 2, (stageY(r.y) + stageY(s.y)) / 2},
        {half(p.x, q.x), half(r.x, s.x)},
        {half(p.y, q.y), half(r.y, s.y)},
        {(p.along + q.along) / 2, (r.along + s.along) / 2},
        {(p.halfWidth + q.halfWidth) / 2, (r.halfWidth + s.halfWidth) / 2},
        {(p.opacity + q.opacity) / 2, (r.opacity + s.opacity) / 2},
    };
    for (int layer = 0; layer < CoglTrailRectangles::kLayers; ++layer) {
        float* c = out + 4 * layer;
        c[0] = ends[layer][0];
        c[1] = layer == 0 ? -1.f : 0.f;
        c[2] = ends[layer][1];
        c[3] = layer == 0 ? 1.f : 0.f;
    }
}

}  // namespace

void CoglTrailRectangles::build(const TrailCanvas::Part& part) {
    draws_.clear();
    coordinates_.clear();
    bounds_ = QRect();
    if (!part.vertices || !part.draws || !(part.unit > 0))
        return;
    const std::vector<Vertex>& ordered = part.draws->ordered();
    const std::vector<Rgba>& colors = part.vertices->colors();
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const TrailDraws::Draw& draw : part.draws->draws()) {
        const int quads = draw.count / 6;
        if (quads == 0 || size_t(draw.color) >= colors.size())
            continue;
        draws_.push_back({int(draw.variant), colors[size_t(draw.color)], draw.glowSigma, quads});
        const qsizetype at = coordinates_.size();
        coordinates_.resize(at + qsizetype(quads) * kFloats * qsizetype(sizeof(float)));
        auto* out = reinterpret_cast<float*>(coordinates_.data() + at);
        for (int k = 0; k < quads; ++k) {
            const Vertex* v = &ordered[size_t(draw.first + 6 * k)];
            addQuad(out + k * kFloats, v, part);
            for (int i = 0; i < 6; ++i) {
                left = std::min(left, double(v[i].x));
                right = std::max(right, double(v[i].x));
                top = std::min(top, double(v[i].y));
                bottom = std::max(bottom, double(v[i].y));
            }
        }
    }
    if (left <= right && top <= bottom) {
        const QRectF drawn(
            QPointF(part.origin.x() + left * part.unit, part.origin.y() + top * part.unit),
            QPointF(part.origin.x() + right * part.unit, part.origin.y() + bottom * part.unit));
        bounds_ = drawn.toAlignedRect().intersected(part.clip);
    }
}

}  // namespace vantaro
