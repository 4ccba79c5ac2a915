// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/trail_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "common/vector_state.h"
#include "trail/ink_color.h"
#include "trail/raster/blurred_alpha.h"
#include "trail/raster/device_sprite.h"
#include "trail/raster/draw_shadowed_layers.h"
#include "trail/raster/reduced_grid.h"
#include "trail/trail_layers.h"

namespace vantaro {

QColor toQColor(const Rgba& color) {
    auto channel = [](double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); };
    return QColor::fromRgbF(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

namespace TrailRenderer {

namespace {

// The body is filled in chunks of this many segments, each with its own two-stop gradient.
constexpr size_t kChunkSegments = 6;

QPointF toQPoint(Point p) {
    return {p.x, p.y};
}

// A spark's dot: 3 points wide around its position.
QRectF sparkDot() {
    return {-1.5, -1.5, 3, 3};
}

// The half circle ahead of the head, from R0 to L0 (clockwise with y up, bulging away from the
// tail), closed along the diameter.
std::vector<Point> headCap(Point center, Point right, Point left, double radius) {
    // Enough segments that the polygon stays within a few hundredths of a pixel of the arc.
    constexpr int kSegments = 24;
    const double fromAngle = std::atan2(right.y - center.y, right.x - center.x);
    const double toAngle = std::atan2(left.y - center.y, left.x - center.x);
    double sweep = std::fmod(fromAngle - toAngle, 2 * std::numbers::pi);
    if (sweep <= 0) {
        sweep += 2 * std::numbers::pi;
    }
    std::vector<Point> cap;
    cap.reserve(kSegments + 1);
    cap.push_back(right);
    for (int i = 1; i < kSegments; ++i) {
        const double angle = fromAngle - sweep * i / kSegments;
        cap.push_back(center + Point{std::cos(angle), std::sin(angle)} * radius);
    }
    cap.push_back(left);
    return cap;
}

// One ribbon layer: the body in chunks of a few segments, each with its opacity running
// linearly from its first to its last centre, and the head cap at the head's opacity. None when
// nothing of it would be visible.
std::optional<RibbonLayer> ribbonLayer(const RibbonGeometry& ribbon, const Rgba& color,
                                       double width, double blur) {
    const size_t n = ribbon.centers.size();
    if (n < 2 || !(width > 0)) {
        return std::nullopt;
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
    RibbonLayer layer;
    layer.color = toQColor(color);
    layer.blur = blur;
    layer.spine.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        layer.spine.push_back({c[k], o[k], ribbon.profile[k] * width});
    }
    layer.bounds = QRectF(minX, minY, maxX - minX, maxY - minY);
    const size_t chunks = (n - 1) / kChunkSegments + 1;
    layer.polygons.reserve(chunks + 1);
    layer.points.reserve(chunks * 2 * (kChunkSegments + 1));
    std::vector<Point> outline;
    outline.reserve(2 * (kChunkSegments + 1));
    for (size_t s = 0;; s += kChunkSegments) {
        const size_t e = std::min(s + kChunkSegments, n - 1);
        if (std::any_of(o.begin() + static_cast<std::ptrdiff_t>(s),
                        o.begin() + static_cast<std::ptrdiff_t>(e) + 1,
                        [](double v) { return v > 0; })) {
            outline.assign(left.begin() + static_cast<std::ptrdiff_t>(s),
                           left.begin() + static_cast<std::ptrdiff_t>(e) + 1);
            for (size_t k = e + 1; k-- > s;) {
                outline.push_back(right[k]);
            }
            layer.addPolygon(outline, c[s], c[e], o[s], o[e]);
        }
        if (e == n - 1) {
            break;
        }
    }
    if (o[0] > 0) {
        layer.addPolygon(headCap(c[0], right[0], left[0], width / 2), c[0], c[0], o[0], o[0]);
    }
    if (layer.polygons.empty()) {
        return std::nullopt;
    }
    return layer;
}

// Collects ribbon layers and draws them together, then the sprites; in the solid look without
// the layers' glows.
class LayerList {
public:
    explicit LayerList(TrailLook look = TrailLook::glowing) : look_(look) {}

    void add(const RibbonGeometry& ribbon, const Rgba& color, double width, double blur) {
        if (auto layer =
                ribbonLayer(ribbon, color, width, look_ == TrailLook::solid ? 0.0 : blur)) {
            layers_.push_back(std::move(*layer));
        }
    }
    // `view` is the painter's.
    void draw(QPainter& painter, const DeviceView& view, BlurResolution blurResolution,
              std::span<const DeviceSprite> sprites = {}) const {
        drawShadowedLayers(painter, view, layers_, blurResolution, sprites);
    }

private:
    TrailLook look_;
    std::vector<RibbonLayer> layers_;
};

// The radial bloom at the pointer, `at` in logical coordinates: the colour's alpha falls
// linearly from the middle to nothing at the radius. None when `opacity` is not above 0.
std::optional<DeviceSprite> tipBloom(const DeviceView& view, Point at, double opacity,
                                     const TrailStyle& style) {
    const double radius = TrailStyle::tipBloomRadius(style.baseWidth) * view.scale;
    if (!(opacity > 0) || !(radius > 0)) {
        return std::nullopt;
    }
    const TrailLayers::Bloom look = TrailLayers::tipBloom(style, opacity);
    const Rgba& color = look.color;
    const double middle = look.middle;
    const QPointF centre = view.toDevice.map(toQPoint(at));
    const QRect box =
        QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius).toAlignedRect() &
        view.visible.toAlignedRect();
    if (box.isEmpty()) {
        return std::nullopt;
    }
    DeviceSprite bloom{QImage(box.size(), QImage::Format_ARGB32_Premultiplied), box.topLeft(), 1.0};
    if (bloom.image.isNull()) {
        return std::nullopt;
    }
    const ReducedGrid::Tint& tint = ReducedGrid::tint(toQColor(withAlpha(color, 1)));
    const double scale = 255.0 * middle;
    for (int y = 0; y < box.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(bloom.image.scanLine(y));
        const double dy = box.top() + y + 0.5 - centre.y();
        for (int x = 0; x < box.width(); ++x) {
            const double dx = box.left() + x + 0.5 - centre.x();
            const double left = 1.0 - std::sqrt(dx * dx + dy * dy) / radius;
            line[x] = left > 0 ? tint[static_cast<size_t>(scale * left + 0.5)] : 0;
        }
    }
    return bloom;
}

// The glowing sparks: one picture of a 3-point dot with its glow, placed (to the nearest device
// pixel) at each spark with the opacity of its remaining life.
void addSparkSprites(const DeviceView& view, std::span<const Spark> sparks, const TrailStyle& style,
                     BlurResolution blurResolution, std::vector<DeviceSprite>& sprites) {
    if (sparks.empty()) {
        return;
    }
    // The picture is the same from frame to frame: it is made again only when what it depends
    // on changes (the colour, the blur and blend, the scale, where the origin falls in a pixel).
    struct Picture {
        QRgb color = 0;
        bool highContrast = false;
        double scale = 0;
        QPointF phase;
        BlurResolution resolution = BlurResolution::reduced;
        QImage image;
        QPoint offset;  // of the image's top-left pixel from the origin's pixel
    };
    thread_local Picture picture;
    const QColor fill = toQColor(TrailLayers::sparkColor(style));
    const QPointF origin = view.toDevice.map(QPointF(0, 0));
    const QPoint originPixel(static_cast<int>(std::floor(origin.x())),
                             static_cast<int>(std::floor(origin.y())));
    const QPointF phase = origin - QPointF(originPixel);
    if (picture.image.isNull() || picture.color != fill.rgba() ||
        picture.highContrast != style.highContrast || picture.scale != view.scale ||
        picture.phase != phase || picture.resolution != blurResolution) {
        const double blur = TrailLayers::sparkBlur(style);
        const QRectF dot = sparkDot();
        auto paintDot = [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawEllipse(dot);
        };
        const double reach = BlurredAlpha::reach(blur);
        const BlurredAlpha glow(view,
                                view.toDevice.mapRect(dot.adjusted(-reach, -reach, reach, reach)),
                                blur, blurResolution, paintDot);
        const QRect spriteRect = glow.deviceRect();
        QImage sprite = glow.image(spriteRect, fill);
        if (sprite.isNull()) {
            return;
        }
        {
            QPainter spritePainter(&sprite);
            spritePainter.setCompositionMode(style.highContrast
                                                 ? QPainter::CompositionMode_SourceOver
                                                 : QPainter::CompositionMode_Plus);
            spritePainter.setRenderHint(QPainter::Antialiasing);
            spritePainter.setTransform(view.toImageAt(spriteRect.topLeft()));
            paintDot(spritePainter);
        }
        picture = {fill.rgba(),
                   style.highContrast,
                   view.scale,
                   phase,
                   blurResolution,
                   std::move(sprite),
                   spriteRect.topLeft() - originPixel};
    }
    for (const Spark& spark : sparks) {
        const QPointF at = view.toDevice.map(toQPoint(spark.position));
        sprites.push_back({picture.image, originPixel + picture.offset + (at - origin).toPoint(),
                           std::max(spark.life, 0.0)});
    }
}

}  // namespace

// The body chunks of a layer add up where they meet (they share their end edges), so the seams
// between neighbours sum to full coverage while the ribbon's outer edges stay smooth.
void drawTrail(QPainter& painter, const RibbonGeometry& ribbon, const Rgba& color, double width,
               double blur, BlurResolution blurResolution) {
    LayerList layers;
    layers.add(ribbon, color, width, blur);
    layers.draw(painter, DeviceView::of(painter), blurResolution);
}

void draw(QPainter& painter, const std::optional<RibbonGeometry>& ribbon, std::optional<Point> head,
          double headOpacity, std::span<const Spark> sparks, const TrailStyle& style,
          BlurResolution blurResolution) {
    VectorState::clearUpper();  // after the caller's clearing of the target
    LayerList layers(style.look);
    if (ribbon) {
        TrailLayers::forEach(*ribbon, style,
                             [&layers](const RibbonGeometry& r, const Rgba& color, double width,
                                       double blur) { layers.add(r, color, width, blur); });
    }
    painter.save();
    painter.setCompositionMode(TrailLayers::isAdditive(style)
                                   ? QPainter::CompositionMode_Plus
                                   : QPainter::CompositionMode_SourceOver);
    // Worked out once: it maps the clip, which may have many parts.
    const DeviceView view = DeviceView::of(painter);
    std::vector<DeviceSprite> sprites;
    if (style.look == TrailLook::glowing) {
        if (head) {
            if (std::optional<DeviceSprite> bloom = tipBloom(view, *head, headOpacity, style)) {
                sprites.push_back(std::move(*bloom));
            }
        }
        addSparkSprites(view, sparks, style, blurResolution, sprites);
    }
    layers.draw(painter, view, blurResolution, sprites);
    if (style.look == TrailLook::solid && !sparks.empty()) {
        // Bare dots, no glow.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(TrailLayers::sparkColor(style)));
        for (const Spark& spark : sparks) {
            painter.setOpacity(std::max(spark.life, 0.0));
            painter.drawEllipse(sparkDot().translated(toQPoint(spark.position)));
        }
    }
    painter.restore();
}

}  // namespace TrailRenderer
}  // namespace vantaro
