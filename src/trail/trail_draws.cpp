// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail_draws.h"

#include <algorithm>
#include <cstddef>

namespace vantaro {

namespace {

using Vertex = TrailVertices::Vertex;

// How far behind the round end's square edge (in standard deviations of the glow) the
// lengthwise fall-off keeps 1 - 1e-4 of the glow: 2.6 / k of the shading.
constexpr float kFallOffReach = 2.6f * 1.41421356f;

// Whether a ribbon's piece (six vertices) lies where the round end changes nothing: its
// fragments interpolate `along` and the half width linearly, so its corners tell.
bool farBehindTheHead(const Vertex* piece) {
    return std::all_of(piece, piece + 6, [](const Vertex& v) {
        return v.along - 0.78539816f * v.halfWidth <= -kFallOffReach * v.glowSigma;
    });
}

}  // namespace

void TrailDraws::arrange(const std::vector<Vertex>& vertices) {
    ordered_.clear();
    draws_.clear();
    // The vertices put in order since `first`, as one draw of `variant` in the look of `look`.
    auto drawSince = [this](Variant variant, const Vertex& look, size_t first) {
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
            drawSince(mode == TrailVertices::kDot ? kDot : kCone, look, first);
        } else {
            // Pieces of one layer do not overlap but along an edge, so their order is free:
            // those round the head first, then the rest without the round end's sums.
            for (const bool far : {false, true}) {
                const size_t first = ordered_.size();
                for (size_t k = begin; k + 6 <= end; k += 6) {
                    if (farBehindTheHead(&vertices[k]) == far)
                        ordered_.insert(ordered_.end(), &vertices[k], &vertices[k] + 6);
                }
                drawSince(far ? kRibbon : kRibbonHead, look, first);
            }
        }
        begin = end;
    }
}

}  // namespace vantaro
