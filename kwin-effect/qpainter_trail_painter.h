// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <functional>
#include <vector>

#include "common/rgba.h"
#include "trail/trail_frame.h"

namespace vantaro {

// Draws a trail frame with QPainter, for KWin's QPainter compositing, as the program's renderer
// builds it: each ribbon layer's glow from Gaussian stamps placed along its centre line (one
// picture per layer, made once and kept while the style stays), each carrying the mass of the
// ribbon's step there, and its body in short pieces at their opacity with a round end at the
// head; the sparks and the tip bloom as radial gradients. The painter works in global logical
// pixels; its state is left as found.
class QPainterTrailPainter {
public:
    void paint(QPainter& painter, const TrailFrame& frame);

private:
    // A Gaussian of one standard deviation in one colour, premultiplied, in device pixels, at
    // `phases` x `phases` sub-pixel offsets of its centre: the stamp of the glow's full mass.
    struct Stamp {
        Rgba color;
        double sigma = 0;
        double mass = 0;  // alpha x pixels of the stamp at full opacity
        int phases = 1;
        int radius = 0;  // pixels on each side of the centre pixel
        std::vector<QImage> pictures;
    };

    const Stamp& stampFor(const Rgba& color, double sigma, double mass, int radius);
    void paintGlow(QPainter& painter, const RibbonGeometry& ribbon, const Rgba& color, double width,
                   double blur);
    void paintBody(QPainter& painter, const RibbonGeometry& ribbon, const Rgba& color,
                   double width);
    // Runs `draw` on a painter in device pixels over `bounds` (device pixels): `painter` itself
    // when it adds, else a group that adds up what it draws and is then laid over the painter's
    // target at once, as the program's renderer lays each layer down.
    void layDown(QPainter& painter, QRect bounds, const std::function<void(QPainter&)>& draw);

    std::vector<Stamp> stamps_;  // the latest first
    QImage group_;               // a normally blended layer's glow or body, summed
};

}  // namespace vantaro
