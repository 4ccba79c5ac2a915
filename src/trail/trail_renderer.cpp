#include "trail/trail_renderer.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "trail/blurred_shadow.h"
#include "trail/ink_color.h"
#include "trail/shadowed_layer.h"
#include "trail/trail_timing.h"

namespace vantaro {

QColor toQColor(const Rgba& color) {
    auto channel = [](double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); };
    return QColor::fromRgbF(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

namespace TrailRenderer {

namespace {

constexpr Rgba kBlack{0, 0, 0, 1};
constexpr Rgba kWhite{1, 1, 1, 1};
// The body is filled in chunks of this many segments, each with its own two-stop gradient.
constexpr size_t kChunkSegments = 6;

QPointF toQPoint(Point p) {
    return {p.x, p.y};
}

// The half circle ahead of the head, from R0 to L0 (clockwise with y up, bulging away from the
// tail), closed along the diameter.
QPainterPath headCap(Point center, Point right, Point left, double radius) {
    const double fromAngle = std::atan2(right.y - center.y, right.x - center.x);
    const double toAngle = std::atan2(left.y - center.y, left.x - center.x);
    double sweep = std::fmod(fromAngle - toAngle, 2 * std::numbers::pi);
    if (sweep <= 0) {
        sweep += 2 * std::numbers::pi;
    }
    QPainterPath path(toQPoint(right));
    // QPainterPath angles run the other way round (its y points down), so the clockwise sweep
    // with y up is a positive sweep from the negated angle.
    const QRectF box(center.x - radius, center.y - radius, 2 * radius, 2 * radius);
    path.arcTo(box, -fromAngle * 180 / std::numbers::pi, sweep * 180 / std::numbers::pi);
    path.closeSubpath();
    return path;
}

struct BodyChunk {
    QPolygonF polygon;
    QBrush brush;
};

}  // namespace

void drawTrail(QPainter& painter, const RibbonGeometry& ribbon, const Rgba& color, double width,
               double blur, BlurResolution blurResolution) {
    const size_t n = ribbon.centers.size();
    if (n < 2 || !(width > 0)) {
        return;
    }
    const std::vector<Point>& c = ribbon.centers;
    const std::vector<double>& o = ribbon.opacities;
    std::vector<Point> left(n);
    std::vector<Point> right(n);
    double minX = c[0].x - width / 2, maxX = c[0].x + width / 2;
    double minY = c[0].y - width / 2, maxY = c[0].y + width / 2;
    for (size_t k = 0; k < n; ++k) {
        const Point offset = ribbon.normals[k] * (ribbon.profile[k] * width / 2);
        left[k] = c[k] + offset;
        right[k] = c[k] - offset;
        minX = std::min({minX, left[k].x, right[k].x});
        maxX = std::max({maxX, left[k].x, right[k].x});
        minY = std::min({minY, left[k].y, right[k].y});
        maxY = std::max({maxY, left[k].y, right[k].y});
    }
    const double a0 = color.a;
    const QColor base = toQColor(withAlpha(color, 1.0));
    auto tinted = [&](double opacity) {
        QColor q = base;
        q.setAlphaF(static_cast<float>(std::clamp(opacity * a0, 0.0, 1.0)));
        return q;
    };

    // The opacity runs linearly from o_s at c_s to o_e at c_e. Every chunk's gradient has the
    // same two stops, transparent to the full colour, placed along the chunk's line where the
    // opacity would reach 0 and 1: the painter then builds the colour table once and reuses it
    // for every chunk of the layer (and of later frames).
    const QGradientStops ramp = {{0.0, tinted(0)}, {1.0, tinted(1)}};
    auto chunkBrush = [&](Point from, Point to, double opacityFrom, double opacityTo) {
        if (std::abs(opacityTo - opacityFrom) < 1e-4) {
            return QBrush(tinted((opacityFrom + opacityTo) / 2));
        }
        const Point perUnit = (to - from) * (1 / (opacityTo - opacityFrom));
        QLinearGradient gradient(toQPoint(from - perUnit * opacityFrom),
                                 toQPoint(from + perUnit * (1 - opacityFrom)));
        gradient.setStops(ramp);
        return QBrush(gradient);
    };
    std::vector<BodyChunk> chunks;
    chunks.reserve((n - 1) / kChunkSegments + 1);
    for (size_t s = 0;; s += kChunkSegments) {
        const size_t e = std::min(s + kChunkSegments, n - 1);
        if (std::any_of(o.begin() + static_cast<std::ptrdiff_t>(s),
                        o.begin() + static_cast<std::ptrdiff_t>(e) + 1,
                        [](double v) { return v > 0; })) {
            BodyChunk chunk;
            chunk.polygon.reserve(static_cast<qsizetype>(2 * (e - s + 1)));
            for (size_t k = s; k <= e; ++k) {
                chunk.polygon << toQPoint(left[k]);
            }
            for (size_t k = e + 1; k-- > s;) {
                chunk.polygon << toQPoint(right[k]);
            }
            chunk.brush = chunkBrush(c[s], c[e], o[s], o[e]);
            chunks.push_back(std::move(chunk));
        }
        if (e == n - 1) {
            break;
        }
    }
    std::optional<QPainterPath> cap;
    if (o[0] > 0) {
        cap = headCap(c[0], right[0], left[0], width / 2);
    }
    if (chunks.empty() && !cap) {
        return;
    }

    // Chunks are filled antialiased and added up (the group painter's Plus mode), so the seams
    // between neighbours sum to full coverage while the ribbon's outer edges stay smooth.
    const QColor capColor = tinted(o[0]);
    auto paint = [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        for (const BodyChunk& chunk : chunks) {
            p.setBrush(chunk.brush);
            p.drawPolygon(chunk.polygon, Qt::WindingFill);
        }
        if (cap) {
            p.fillPath(*cap, capColor);
        }
    };
    drawShadowedLayer(painter, QRectF(minX, minY, maxX - minX, maxY - minY), blur, toQColor(color),
                      paint, blurResolution);
}

void drawInkTrail(QPainter& painter, const RibbonGeometry& ribbon, const TrailStyle& style,
                  BlurResolution blurResolution) {
    const Rgba ink = withAlpha(inkColor(style.outer, 0.3), 0.55);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawTrail(painter, ribbon, ink, 1.55 * style.baseWidth, 5, blurResolution);
    drawTrail(painter, ribbon, style.mid, 1.25 * style.baseWidth, 0, blurResolution);
    drawTrail(painter, ribbon, withAlpha(style.inner, 0.6), 0.45 * style.baseWidth, 2,
              blurResolution);
    painter.restore();
}

void drawTwoToneTrail(QPainter& painter, const RibbonGeometry& ribbon, const TrailStyle& style,
                      BlurResolution blurResolution) {
    const std::vector<double> distances = TrailTiming::cumulativeDistances(ribbon.centers);
    if (distances.empty() || distances.back() <= 0) {
        return;
    }
    const double total = distances.back();
    const double span = std::min(style.maxDistance.value_or(total), total);
    RibbonGeometry headPart = ribbon;
    RibbonGeometry tailPart = ribbon;
    for (size_t k = 0; k < distances.size(); ++k) {
        const double v = std::clamp((distances[k] / span - 0.27) / 0.32, 0.0, 1.0);
        const double f = (3 - 2 * v) * v * v;
        headPart.opacities[k] = ribbon.opacities[k] * (1 - f);
        tailPart.opacities[k] = ribbon.opacities[k] * f;
    }
    painter.save();
    if (style.highContrast) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    auto tone = [&](const RibbonGeometry& part, const Rgba& color) {
        const Rgba glow = style.highContrast ? inkColor(color, 0.3) : color;
        drawTrail(painter, part, withAlpha(glow, 0.52), 1.55 * style.baseWidth,
                  style.highContrast ? 5 : style.glowSize, blurResolution);
        drawTrail(painter, part, withAlpha(color, 0.87), style.baseWidth,
                  style.highContrast ? 0 : 0.32 * style.glowSize, blurResolution);
        drawTrail(painter, part, withAlpha(blended(color, 0.2, kWhite), 0.48),
                  std::max(0.34 * style.baseWidth, 1.5), 0, blurResolution);
    };
    tone(headPart, style.inner);
    tone(tailPart, style.outer);
    painter.restore();
}

void drawTipBloom(QPainter& painter, Point at, double opacity, const TrailStyle& style) {
    if (!(opacity > 0)) {
        return;
    }
    const bool twoTone = style.preset == Preset::viceCity;
    const Rgba color = style.highContrast && !twoTone ? style.mid : style.inner;
    const double factor = style.highContrast ? 0.35 : 0.55;
    const double radius = 2.2 * style.baseWidth;
    if (!(radius > 0)) {
        return;
    }
    QRadialGradient gradient(toQPoint(at), radius);
    gradient.setColorAt(0, toQColor(withAlpha(color, std::min(1.0, factor * opacity))));
    gradient.setColorAt(1, toQColor(withAlpha(color, 0)));
    painter.save();
    painter.setCompositionMode(style.highContrast ? QPainter::CompositionMode_SourceOver
                                                  : QPainter::CompositionMode_Plus);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(toQPoint(at), radius, radius);
    painter.restore();
}

void drawSparks(QPainter& painter, std::span<const Spark> sparks, const TrailStyle& style,
                BlurResolution blurResolution) {
    if (sparks.empty()) {
        return;
    }
    const Rgba color = style.highContrast ? blended(style.inner, 0.72, kBlack) : style.inner;
    const double blur = style.highContrast ? 2 : 8;
    const QColor fill = toQColor(color);
    // Every dot has the same glow: blur it once, around a dot at the origin, and move copies of
    // it (to the nearest device pixel) beneath each dot.
    const QRectF dot(-1.5, -1.5, 3, 3);
    auto paintDot = [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(dot);
    };
    const DeviceView view = DeviceView::of(painter);
    const double reach = BlurredShadow::reach(blur);
    const BlurredShadow glow(view,
                             view.toDevice.mapRect(dot.adjusted(-reach, -reach, reach, reach)),
                             blur, blurResolution, paintDot);
    const QRect glowRect = glow.deviceRect();
    const QImage glowImage = glow.image(glowRect, fill);
    const QPointF origin = view.toDevice.map(QPointF(0, 0));

    painter.save();
    painter.setCompositionMode(style.highContrast ? QPainter::CompositionMode_SourceOver
                                                  : QPainter::CompositionMode_Plus);
    painter.setRenderHint(QPainter::Antialiasing);
    const QTransform world = painter.worldTransform();
    for (const Spark& spark : sparks) {
        painter.setOpacity(std::max(spark.life, 0.0));
        const QPointF at = toQPoint(spark.position);
        painter.setWorldTransform(view.deviceToWorld);
        painter.drawImage(glowRect.topLeft() + (view.toDevice.map(at) - origin).toPoint(),
                          glowImage);
        painter.setWorldTransform(world);
        painter.translate(at);
        paintDot(painter);
        painter.setWorldTransform(world);
    }
    painter.restore();
}

void draw(QPainter& painter, const std::optional<RibbonGeometry>& ribbon, std::optional<Point> head,
          double headOpacity, std::span<const Spark> sparks, const TrailStyle& style,
          BlurResolution blurResolution) {
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    if (ribbon) {
        if (style.preset == Preset::viceCity) {
            drawTwoToneTrail(painter, *ribbon, style, blurResolution);
        } else if (style.highContrast) {
            drawInkTrail(painter, *ribbon, style, blurResolution);
        } else {
            const double w = style.baseWidth;
            drawTrail(painter, *ribbon, style.outer, 1.8 * w, 1.4 * style.glowSize, blurResolution);
            drawTrail(painter, *ribbon, style.mid, 1.3 * w, style.glowSize, blurResolution);
            drawTrail(painter, *ribbon, style.inner, w, 0.7 * style.glowSize, blurResolution);
            drawTrail(painter, *ribbon, style.core, std::max(w * style.coreWidthFraction, 2.0), 6,
                      blurResolution);
        }
    }
    if (head) {
        drawTipBloom(painter, *head, headOpacity, style);
    }
    drawSparks(painter, sparks, style, blurResolution);
    painter.restore();
}

}  // namespace TrailRenderer
}  // namespace vantaro
