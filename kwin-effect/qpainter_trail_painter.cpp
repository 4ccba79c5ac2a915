// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "qpainter_trail_painter.h"

#include <QPolygonF>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "trail/ink_color.h"
#include "trail/trail_layers.h"

namespace vantaro::QPainterTrailPainter {

namespace {

// Segments of the body filled as one piece, at their mean opacity.
constexpr size_t kPieceSegments = 4;
// The glow's bands: how far each reaches beyond the body, in standard deviations of the glow
// (half the blur), widest first: where a blurred edge falls to 1/6, 1/2 and 5/6 of its height.
constexpr double kBands[] = {1.38, 0.674, 0.21};

QColor toQColor(const Rgba& c, double opacity) {
    auto channel = [](double v) { return float(std::clamp(v, 0.0, 1.0)); };
    return QColor::fromRgbF(channel(c.r), channel(c.g), channel(c.b), channel(c.a * opacity));
}

// The ribbon's outline from centre s to centre e, `extra` points wider on each side than the
// body.
QPolygonF piece(const RibbonGeometry& ribbon, size_t s, size_t e, double width, double extra) {
    QPolygonF outline;
    outline.reserve(int(2 * (e - s + 1)));
    auto at = [&](size_t k, double sign) {
        const Point p = ribbon.centers[k] +
                        ribbon.normals[k] * (sign * (ribbon.profile[k] * width / 2 + extra));
        return QPointF(p.x, p.y);
    };
    for (size_t k = s; k <= e; ++k)
        outline << at(k, 1);
    for (size_t k = e + 1; k-- > s;)
        outline << at(k, -1);
    return outline;
}

void paintLayer(QPainter& painter, const RibbonGeometry& ribbon, const Rgba& color, double width,
                double blur) {
    const size_t n = ribbon.centers.size();
    // The Gaussian glow of a bar this wide, sigma = blur / 2, at the body's edge:
    // erf(2h / (sigma sqrt 2)) / 2.
    const double sigma = blur / 2;
    const double glowPeak = blur > 0 ? std::erf(width / (sigma * std::sqrt(2.0))) / 2 : 0;
    for (size_t s = 0; s + 1 < n; s += kPieceSegments) {
        const size_t e = std::min(s + kPieceSegments, n - 1);
        double opacity = 0;
        for (size_t k = s; k <= e; ++k)
            opacity += ribbon.opacities[k];
        opacity /= double(e - s + 1);
        if (!(opacity > 0))
            continue;
        if (glowPeak > 0) {
            painter.setBrush(toQColor(color, opacity * glowPeak / std::size(kBands)));
            for (const double band : kBands)
                painter.drawPolygon(piece(ribbon, s, e, width, band * sigma));
        }
        painter.setBrush(toQColor(color, opacity));
        painter.drawPolygon(piece(ribbon, s, e, width, 0));
    }
}

// A disc at `at` whose colour falls from `middle` at its centre, held to `inner` of the
// radius, to nothing at the radius.
void paintDisc(QPainter& painter, Point at, double radius, double inner, const Rgba& color,
               double middle) {
    QRadialGradient gradient(QPointF(at.x, at.y), radius);
    gradient.setColorAt(0, toQColor(color, middle));
    gradient.setColorAt(inner, toQColor(color, middle));
    gradient.setColorAt(1, toQColor(color, 0));
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(at.x, at.y), radius, radius);
}

}  // namespace

void paint(QPainter& painter, const TrailFrame& frame) {
    const TrailStyle& style = frame.style;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setCompositionMode(TrailLayers::isAdditive(style)
                                   ? QPainter::CompositionMode_Plus
                                   : QPainter::CompositionMode_SourceOver);
    if (frame.ribbon) {
        TrailLayers::forEach(
            *frame.ribbon, style,
            [&painter](const RibbonGeometry& ribbon, const Rgba& color, double width, double blur) {
                paintLayer(painter, ribbon, color, width, blur);
            });
    }
    if (frame.head) {
        const TrailLayers::Bloom bloom = TrailLayers::tipBloom(style, frame.headOpacity);
        if (bloom.middle > 0) {
            paintDisc(painter, *frame.head, TrailStyle::tipBloomRadius(style.baseWidth), 0,
                      withAlpha(bloom.color, 1), bloom.middle);
        }
    }
    const double dot = 1.5;
    const double reach = dot + 1.5 * TrailLayers::sparkBlur(style);
    const Rgba sparkColor = TrailLayers::sparkColor(style);
    for (const Spark& spark : frame.sparks) {
        if (spark.life > 0)
            paintDisc(painter, spark.position, reach, dot / reach, sparkColor, spark.life);
    }
    painter.restore();
}

}  // namespace vantaro::QPainterTrailPainter
