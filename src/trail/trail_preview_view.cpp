// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/trail_preview_view.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

#include "common/vector_state.h"
#include "settings/app_state.h"
#include "trail/make_trail_style.h"
#include "trail/pointer_arrow.h"
#include "trail/ribbon_geometry.h"
#include "trail/spark.h"
#include "trail/trail_renderer.h"

namespace vantaro {

namespace {

// Draws a still preview of the trail from a fixed Bezier stroke, going through the same ribbon and
// renderer code as a real trail frame. Settings are copied into the view's fields on construction
// and after each change signal, and painting reads only those copies. The widget's paint event and
// the off-screen image both go through one const paint routine, which works in points with y up
// and flips back only for the pointer image.
constexpr int kCurvePoints = 40;

QColor background(bool highContrast) {
    return highContrast ? QColor::fromRgbF(0.96f, 0.96f, 0.97f)
                        : QColor::fromRgbF(0.05f, 0.05f, 0.07f);
}

// Our arrow pointer: an image (y down) and its hot spot measured from the top-left corner.
struct PointerGlyph {
    QImage image;
    QPointF hotSpot;
};

PointerGlyph arrowPointer(double devicePixelRatio) {
    const QSizeF size(14, 21);
    PointerGlyph glyph;
    glyph.hotSpot = QPointF(1.5, 1.5);
    glyph.image = QImage((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Must be set before the painter opens: drawing on the image is then in points, whatever its
    // pixel count.
    glyph.image.setDevicePixelRatio(devicePixelRatio);
    glyph.image.fill(Qt::transparent);
    QPainter painter(&glyph.image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Puts the outline's origin on the hot spot; the 1.5 point inset leaves room for the half of
    // the 1.2 wide pen that falls outside the outline.
    painter.translate(glyph.hotSpot);
    painter.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(PointerArrow::outline());
    return glyph;
}

}  // namespace

TrailPreviewView::TrailPreviewView(AppState& state, QWidget* parent)
    : QWidget(parent), state_(&state) {
    applySettings(state);
    // Passing `this` as context ends the connection when the view is destroyed.
    connect(&state, &AppState::changed, this, [this] {
        if (state_) {
            applySettings(*state_);
        }
    });
}

// Linear between the two ends: a length of 32.5 gives x = 0.5 and so 0.75.
double TrailPreviewView::lengthFraction(double trailLength) {
    const double x = (trailLength - 5.0) / 55.0;
    return x <= 0 ? 0.5 : 0.5 + 0.5 * std::min(1.0, x);
}

std::vector<Point> TrailPreviewView::sampleCurve(double w, double h, double lengthFraction) {
    const std::array<Point, 4> p = {Point{w - 30, 0.76 * h}, Point{0.66 * w, 0.04 * h},
                                    Point{0.4 * w, -0.12 * h}, Point{0.3 * w, 0.66 * h}};
    std::vector<Point> points;
    points.reserve(kCurvePoints);
    for (int i = 0; i < kCurvePoints; ++i) {
        // u runs from 0 at the head to `lengthFraction` at the last point, so a shorter trail
        // loses its tail end while the head stays put and the 40 points move closer together.
        const double u = i * lengthFraction / (kCurvePoints - 1);
        const double v = 1 - u;
        points.push_back(p[0] * (v * v * v) + p[1] * (3 * u * v * v) + p[2] * (3 * u * u * v) +
                         p[3] * (u * u * u));
    }
    return points;
}

// The style is replaced as a whole, so a later change signal overrides whatever state was passed
// here.
void TrailPreviewView::applySettings(const AppState& state) {
    TrailStyle style = makeTrailStyle(state);
    style.maxDistance.reset();  // the preview never fades by length
    style_ = style;
    lengthFraction_ = lengthFraction(state.trailLength());
    showsSparks_ = state.sparks();
    update();
}

void TrailPreviewView::paintPreview(QPainter& painter, QSizeF size) const {
    if (!style_) {
        return;
    }
    const double w = size.width();
    const double h = size.height();
    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), size), background(style_->highContrast));
    VectorState::clearUpper();  // after Qt's fill
    // Turns the y-down widget coordinates into the y-up ones the curve and the renderer use.
    painter.translate(0, h);
    painter.scale(1, -1);

    const std::vector<Point> curve = sampleCurve(w, h, lengthFraction_);
    // A fade along the index that leaves the tail end at about 8 %.
    const double fadeLength = std::max((kCurvePoints - 1) * 1.2, 0.001);
    const auto ribbon = TrailGeometry::ribbon(
        kCurvePoints, [&](std::int64_t i) { return curve[static_cast<size_t>(i)]; },
        [&](double x) {
            // At the last index, 39 / 46.8 gives c = 0.833 and an opacity of about 0.074; at the
            // head c = 0 gives 1.
            const double c = std::clamp(x / fadeLength, 0.0, 1.0);
            return 1 - (3 - 2 * c) * c * c;
        },
        *style_);
    const Point head = curve.front();
    std::vector<Spark> sparks;
    if (showsSparks_) {
        sparks = {{head + Point{-14, -7}, {}, 0.8},
                  {head + Point{-27, 5}, {}, 0.55},
                  {head + Point{-40, -11}, {}, 0.35},
                  {head + Point{-9, 10}, {}, 0.6}};
    }
    TrailRenderer::draw(painter, ribbon, head, 1.0, sparks, *style_);

    // The pointer, placed so that its hot spot sits on the head.
    const PointerGlyph glyph = arrowPointer(painter.device()->devicePixelRatio());
    // Read back from the image because its pixel size was rounded: at a ratio of 1.25 it has 18 x
    // 26 pixels, which is 14.4 x 20.8 points rather than 14 x 21.
    const QSizeF glyphSize = glyph.image.deviceIndependentSize();
    const QPointF origin(head.x - glyph.hotSpot.x(),
                         head.y - (glyphSize.height() - glyph.hotSpot.y()));
    // Moves to the glyph's top-left corner, 1.5 above the head, then flips y again so that the
    // image is upright.
    painter.translate(origin.x(), origin.y() + glyphSize.height());
    painter.scale(1, -1);
    painter.drawImage(QRectF(QPointF(0, 0), glyphSize), glyph.image);
    painter.restore();
}

QImage TrailPreviewView::renderImage(QSize size, double devicePixelRatio) const {
    QImage image((QSizeF(size) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds undefined pixels until filled.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The size stays in points, since the image's pixel ratio already scales the painter.
    paintPreview(painter, size);
    return image;
}

void TrailPreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintPreview(painter, size());
}

}  // namespace vantaro
