// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "qpainter_trail_painter.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPolygonF>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "trail/ink_color.h"
#include "trail/trail_layers.h"
#include "trail/trail_vertices.h"

namespace vantaro {

namespace {

// Segments of the body filled as one piece.
constexpr size_t kPieceSegments = 4;
// Stamps lie this many of their standard deviations apart: their sum ripples by 3e-4.
constexpr double kStampSpacing = 1.5;
// Stamps kept: a style has a few glowing layers.
constexpr size_t kKeptStamps = 8;

QColor toQColor(const Rgba& c, double opacity) {
    auto channel = [](double v) { return float(std::clamp(v, 0.0, 1.0)); };
    return QColor::fromRgbF(channel(c.r), channel(c.g), channel(c.b), channel(c.a * opacity));
}

// The ribbon's outline from centre s to centre e.
QPolygonF piece(const RibbonGeometry& ribbon, size_t s, size_t e, double width) {
    QPolygonF outline;
    outline.reserve(int(2 * (e - s + 1)));
    auto at = [&](size_t k, double sign) {
        const Point p =
            ribbon.centers[k] + ribbon.normals[k] * (sign * ribbon.profile[k] * width / 2);
        return QPointF(p.x, p.y);
    };
    for (size_t k = s; k <= e; ++k)
        outline << at(k, 1);
    for (size_t k = e + 1; k-- > s;)
        outline << at(k, -1);
    return outline;
}

// The half disc ahead of the head that rounds the body off; empty where the ribbon has no
// direction there.
QPolygonF headCap(const RibbonGeometry& ribbon, double width) {
    constexpr int kSegments = 16;
    const Point ahead = ribbon.centers[0] - ribbon.centers[1];
    const double length = std::hypot(ahead.x, ahead.y);
    const double r = ribbon.profile[0] * width / 2;
    QPolygonF cap;
    if (!(length > 0) || !(r > 0))
        return cap;
    const Point forward = ahead * (1 / length);
    for (int i = 0; i <= kSegments; ++i) {
        const double angle = std::numbers::pi * i / kSegments;
        const Point p = ribbon.centers[0] + ribbon.normals[0] * (r * std::cos(angle)) +
                        forward * (r * std::sin(angle));
        cap << QPointF(p.x, p.y);
    }
    return cap;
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

const QPainterTrailPainter::Stamp& QPainterTrailPainter::stampFor(const Rgba& color, double sigma,
                                                                  double mass, int radius) {
    const auto kept = std::find_if(stamps_.begin(), stamps_.end(), [&](const Stamp& s) {
        return s.color == color && s.sigma == sigma && s.mass == mass && s.radius == radius;
    });
    if (kept != stamps_.end()) {
        std::rotate(stamps_.begin(), kept, kept + 1);
        return stamps_.front();
    }
    Stamp stamp;
    stamp.color = color;
    stamp.sigma = sigma;
    stamp.mass = mass;
    // Placed to the nearest pixel, a narrow stamp would shift its line by a visible part of
    // its width: those get sub-pixel offsets, a tenth of their deviation apart at most.
    stamp.phases = std::clamp(int(std::ceil(10 / sigma)), 1, 4);
    stamp.radius = std::max(radius, 0);
    const int side = 2 * stamp.radius + 1;
    const double twoVariance = 2 * sigma * sigma;
    const Rgba c{std::clamp(color.r, 0.0, 1.0), std::clamp(color.g, 0.0, 1.0),
                 std::clamp(color.b, 0.0, 1.0), std::clamp(color.a, 0.0, 1.0)};
    // The program's renderer spreads the layer's alpha and tints the spread with the colour, its
    // alpha included: the glow carries the colour's alpha twice.
    std::vector<double> xs(static_cast<size_t>(side)), ys(static_cast<size_t>(side));
    for (int py = 0; py < stamp.phases; ++py) {
        for (int px = 0; px < stamp.phases; ++px) {
            auto axis = [&](int phase, std::vector<double>& values) {
                double sum = 0;
                for (int i = 0; i < side; ++i) {
                    const double d = i - stamp.radius - double(phase) / stamp.phases;
                    sum += values[size_t(i)] = std::exp(-d * d / twoVariance);
                }
                for (double& v : values)
                    v /= sum;
            };
            axis(px, xs);
            axis(py, ys);
            QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < side; ++y) {
                QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
                for (int x = 0; x < side; ++x) {
                    const double a =
                        std::min(1.0, c.a * c.a * mass * xs[size_t(x)] * ys[size_t(y)]);
                    line[x] = qRgba(int(c.r * a * 255 + 0.5), int(c.g * a * 255 + 0.5),
                                    int(c.b * a * 255 + 0.5), int(a * 255 + 0.5));
                }
            }
            stamp.pictures.push_back(std::move(picture));
        }
    }
    stamps_.insert(stamps_.begin(), std::move(stamp));
    if (stamps_.size() > kKeptStamps)
        stamps_.pop_back();
    return stamps_.front();
}

// The glow is the layer's shape blurred: the ribbon of width w blurred by a Gaussian spreads
// like its centre line with w^2 / 12 more variance across (pixels add 1 / 12), so stamps of
// that spread along the line, each with the mass of its step (width x opacity x length), and
// half a disc's at the head, add up to it.
void QPainterTrailPainter::paintGlow(QPainter& painter, const RibbonGeometry& ribbon,
                                     const Rgba& color, double width, double blur) {
    const QTransform toDevice = painter.deviceTransform();
    const double scale = std::max(std::abs(toDevice.m11()), std::abs(toDevice.m22()));
    const double widest = width * scale;
    const double sigma =
        std::sqrt(blur / 2 * scale * (blur / 2 * scale) + (widest * widest + 1) / 12);
    if (!(sigma > 0) || !std::isfinite(sigma) || !(widest > 0))
        return;
    const double wanted = kStampSpacing * sigma;
    // Within where the effect repaints: the GL painter's reach, the stamps' sub-pixel
    // placement included.
    const int radius = std::min(int(std::ceil(3 * sigma + 0.5)),
                                int((width / 2 + TrailVertices::glowReach(blur)) * scale - 1));
    const Stamp& stamp = stampFor(color, sigma, widest * wanted, radius);

    const size_t n = ribbon.centers.size();
    std::vector<QPointF> at(n);
    std::vector<double> lengths(n, 0.0);  // along the line, device pixels
    for (size_t k = 0; k < n; ++k) {
        at[k] = toDevice.map(QPointF(ribbon.centers[k].x, ribbon.centers[k].y));
        if (k > 0)
            lengths[k] =
                lengths[k - 1] + std::hypot(at[k].x() - at[k - 1].x(), at[k].y() - at[k - 1].y());
    }
    // Where each stamp goes (its top-left device pixel), which picture and at what opacity.
    struct Placed {
        QPoint topLeft;
        const QImage* picture;
        double opacity;
    };
    std::vector<Placed> placed;
    QRect bounds;
    auto place = [&](QPointF p, double opacity) {
        if (!(opacity > 0) || !std::isfinite(p.x()) || !std::isfinite(p.y()))
            return;
        // Pixel i has its centre at i + 0.5.
        auto split = [&](double v, int& pixel, int& phase) {
            const double f = v - 0.5;
            pixel = int(std::floor(f));
            phase = int(std::lround((f - pixel) * stamp.phases));
            if (phase == stamp.phases) {
                ++pixel;
                phase = 0;
            }
        };
        int x, y, px, py;
        split(p.x(), x, px);
        split(p.y(), y, py);
        const QImage* picture = &stamp.pictures[size_t(py * stamp.phases + px)];
        const QPoint topLeft(x - stamp.radius, y - stamp.radius);
        placed.push_back({topLeft, picture, opacity});
        bounds |= QRect(topLeft, picture->size());
    };
    const double total = lengths.back();
    if (!std::isfinite(total))
        return;
    const size_t steps = size_t(std::ceil(total / wanted));
    const double step = steps > 0 ? total / double(steps) : 0.0;
    size_t segment = 0;
    for (size_t i = 0; i < steps; ++i) {
        const double s = (double(i) + 0.5) * step;
        while (segment + 2 < n && lengths[segment + 1] < s)
            ++segment;
        const double span = lengths[segment + 1] - lengths[segment];
        const double t = span > 0 ? std::clamp((s - lengths[segment]) / span, 0.0, 1.0) : 0.0;
        const double opacity =
            std::clamp(ribbon.opacities[segment] +
                           (ribbon.opacities[segment + 1] - ribbon.opacities[segment]) * t,
                       0.0, 1.0);
        const double w =
            ribbon.profile[segment] + (ribbon.profile[segment + 1] - ribbon.profile[segment]) * t;
        place(at[segment] + (at[segment + 1] - at[segment]) * t, opacity * w * step / wanted);
    }
    // The round end ahead of the head: half a disc, in as many full stamps as it takes.
    const double capRadius = ribbon.profile[0] * widest / 2;
    for (double cap = std::clamp(ribbon.opacities[0], 0.0, 1.0) * std::numbers::pi * capRadius *
                      capRadius / 2 / (widest * wanted);
         cap > 0; cap -= 1) {
        place(at[0], std::min(cap, 1.0));
    }
    if (placed.empty())
        return;

    layDown(painter, bounds, [&placed](QPainter& target) {
        const double opacity = target.opacity();
        for (const Placed& p : placed) {
            target.setOpacity(opacity * p.opacity);
            target.drawImage(p.topLeft, *p.picture);
        }
    });
}

void QPainterTrailPainter::layDown(QPainter& painter, QRect bounds,
                                   const std::function<void(QPainter&)>& draw) {
    const QTransform toDevice = painter.deviceTransform();
    // deviceTransform = world x base, where base holds the pixel ratio.
    const QTransform base = painter.worldTransform().inverted() * toDevice;
    if (painter.device()->devType() == QInternal::Image)
        bounds &= QRect(0, 0, painter.device()->width(), painter.device()->height());
    if (bounds.isEmpty())
        return;
    painter.save();
    painter.setWorldTransform(base.inverted());
    if (painter.compositionMode() == QPainter::CompositionMode_Plus) {
        draw(painter);
        painter.restore();
        return;
    }
    if (group_.width() < bounds.width() || group_.height() < bounds.height()) {
        group_ =
            QImage(std::max(group_.width(), bounds.width()),
                   std::max(group_.height(), bounds.height()), QImage::Format_ARGB32_Premultiplied);
    }
    if (!group_.isNull()) {
        {
            QPainter group(&group_);
            group.setCompositionMode(QPainter::CompositionMode_Source);
            group.fillRect(QRect(QPoint(), bounds.size()), Qt::transparent);
            group.setCompositionMode(QPainter::CompositionMode_Plus);
            group.setRenderHint(QPainter::Antialiasing);
            group.setPen(Qt::NoPen);
            group.translate(-bounds.topLeft());
            draw(group);
        }
        painter.drawImage(bounds.topLeft(), group_, QRect(QPoint(), bounds.size()));
    }
    painter.restore();
}

// The pieces share their end edges: added up in a group, their seams sum to full coverage.
void QPainterTrailPainter::paintBody(QPainter& painter, const RibbonGeometry& ribbon,
                                     const Rgba& color, double width) {
    const size_t n = ribbon.centers.size();
    const std::vector<double>& o = ribbon.opacities;
    QPolygonF cap = headCap(ribbon, width);
    QRectF reach = cap.boundingRect();
    for (const Point& c : ribbon.centers)
        reach |= QRectF(c.x - width / 2, c.y - width / 2, width, width);
    if (!std::isfinite(reach.left()) || !std::isfinite(reach.right()) ||
        !std::isfinite(reach.top()) || !std::isfinite(reach.bottom())) {
        return;  // nothing sound to draw
    }
    const QTransform toDevice = painter.deviceTransform();
    layDown(painter, toDevice.mapRect(reach).toAlignedRect().adjusted(-1, -1, 1, 1),
            [&](QPainter& target) {
                target.setWorldTransform(toDevice * target.worldTransform());
                for (size_t s = 0; s + 1 < n; s += kPieceSegments) {
                    const size_t e = std::min(s + kPieceSegments, n - 1);
                    if (!(std::max(o[s], o[e]) > 0))
                        continue;
                    // The opacity runs from the piece's first centre to its last.
                    QLinearGradient gradient(QPointF(ribbon.centers[s].x, ribbon.centers[s].y),
                                             QPointF(ribbon.centers[e].x, ribbon.centers[e].y));
                    gradient.setColorAt(0, toQColor(color, o[s]));
                    gradient.setColorAt(1, toQColor(color, o[e]));
                    target.setBrush(gradient);
                    target.drawPolygon(piece(ribbon, s, e, width));
                }
                if (o[0] > 0) {
                    target.setBrush(toQColor(color, o[0]));
                    target.drawPolygon(cap);
                }
            });
}

void QPainterTrailPainter::paint(QPainter& painter, const TrailFrame& frame) {
    const TrailStyle& style = frame.style;
    const bool additive = TrailLayers::isAdditive(style);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setCompositionMode(additive ? QPainter::CompositionMode_Plus
                                        : QPainter::CompositionMode_SourceOver);
    if (frame.ribbon && frame.ribbon->centers.size() >= 2) {
        TrailLayers::forEach(
            *frame.ribbon, style,
            [&](const RibbonGeometry& ribbon, const Rgba& color, double width, double blur) {
                if (blur > 0 && color.a > 0)
                    paintGlow(painter, ribbon, color, width, blur);
                paintBody(painter, ribbon, color, width);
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

}  // namespace vantaro
