// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QByteArray>
#include <QRect>
#include <vector>

#include "common/rgba.h"
#include "platform/trail_canvas.h"

namespace vantaro {

// A trail frame as GNOME Shell's extension draws it: JavaScript in the Shell reaches Cogl only
// through rectangles with texture coordinates, so each quad of the frame (two triangles sharing
// a diagonal) becomes one rectangle of seven layers whose coordinates carry its corners, and
// the extension's vertex shader puts them back. Along the quad's two ends (u: 0 and 1) each
// layer's s holds one value of the end; the layers' t is the side (v: -1 and 1).
//
// Per end: the middle of its two corners and half the way from one to the other (stage
// coordinates, x and y each), how far it lies along (device pixels), the body's half width
// (device pixels) and the opacity. A corner is middle + side * half way; across the quad it lies
// side * |half way| / unit device pixels from the centre line. The rectangle's triangles are
// Cogl's (u0 v0, u0 v1, u1 v1) and (u0 v0, u1 v1, u1 v0), the quad's own.
class CoglTrailRectangles {
public:
    static constexpr int kLayers = 7;
    static constexpr int kFloats = 4 * kLayers;  // a rectangle's coordinates

    // One draw: a shading variant in a colour and glow, over `rectangles` rectangles.
    struct Draw {
        int variant;
        Rgba color;
        double glowSigma;
        int rectangles;
    };

    // Builds the draws of `part`, and the bounds of what it draws (within its clip).
    void build(const TrailCanvas::Part& part);

    const std::vector<Draw>& draws() const { return draws_; }
    // kFloats floats (native order) for each rectangle, the draws' one after the other.
    const QByteArray& coordinates() const { return coordinates_; }
    QRect bounds() const { return bounds_; }

private:
    std::vector<Draw> draws_;
    QByteArray coordinates_;
    QRect bounds_;
};

}  // namespace vantaro
