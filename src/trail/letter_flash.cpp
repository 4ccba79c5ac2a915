// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/letter_flash.h"

#include <QFontMetricsF>
#include <algorithm>

#include "settings/app_state.h"
#include "trail/raster/draw_shadowed_layers.h"
#include "trail/rounded_font.h"
#include "trail/trail_renderer.h"

namespace vantaro {

namespace LetterFlash {

namespace {

// Places, times and paints the flash of a recognised letter, all from the gesture flash held in
// AppState. flashFrame decides whether the flash belongs to the given window and yields its
// rectangle. flashProgress relies on that answer before it turns the clock into a fraction of
// kDuration, and drawFlash paints only when both give a value. Nothing is remembered between
// calls, so the result depends just on the state, the window frame and `now`.
constexpr double kFrameOffset = 4.0;
constexpr double kFrameSize = 120.0;
constexpr double kFadeInEnd = 0.15;
constexpr double kFadeOutStart = 0.4;
constexpr double kRise = 10.0;
constexpr int kFontSize = 64;
constexpr double kGlowBlur = 18.0;

// Half-open like the window system's rectangles, so a point on the edge between two screens
// belongs to one of them only.
bool contains(const QRectF& frame, const Point& p) {
    return p.x >= frame.x() && p.x < frame.x() + frame.width() && p.y >= frame.y() &&
           p.y < frame.y() + frame.height();
}

}  // namespace

double opacity(double t) {
    // A linear ramp: t = 0.075 gives 0.5. It meets the hold without a jump, since it reaches 1
    // just where the formula below takes over.
    if (t < kFadeInEnd) {
        return t / kFadeInEnd;
    }
    // The clamp keeps u at 0 until kFadeOutStart, which makes the hold at 1. After that a
    // smoothstep falls: t = 0.7 gives u = 0.5 and an opacity of 0.5.
    const double u = std::clamp((t - kFadeOutStart) / (1.0 - kFadeOutStart), 0.0, 1.0);
    return 1.0 - (3.0 - 2.0 * u) * u * u;
}

}  // namespace LetterFlash

std::optional<QRectF> flashFrame(const AppState& state, const std::optional<QRectF>& windowFrame) {
    const std::optional<GestureFlash>& flash = state.gestureFlash();
    if (!flash || !windowFrame || !LetterFlash::contains(*windowFrame, flash->screenPoint)) {
        return std::nullopt;
    }
    // Global to view coordinates: a point at x = 500 in a window starting at 400 gives 100, and
    // the frame then begins at 104.
    const double x = flash->screenPoint.x - windowFrame->x();
    const double y = flash->screenPoint.y - windowFrame->y();
    return QRectF(x + LetterFlash::kFrameOffset, y + LetterFlash::kFrameOffset,
                  LetterFlash::kFrameSize, LetterFlash::kFrameSize);
}

std::optional<double> flashProgress(const AppState& state, const std::optional<QRectF>& windowFrame,
                                    double now) {
    const std::optional<GestureFlash>& flash = state.gestureFlash();
    if (!flash || !flashFrame(state, windowFrame)) {
        return std::nullopt;
    }
    const double x = (now - flash->startedAt) / LetterFlash::kDuration;
    // Progress 1 counts as over, so the flash ends once kDuration has passed; a start later than
    // `now` gives a negative x, which is raised to 0.
    if (x < 1) {
        return std::max(x, 0.0);
    }
    return std::nullopt;
}

void drawFlash(QPainter& painter, const AppState& state, const std::optional<QRectF>& windowFrame,
               double now, TrailLook look) {
    const std::optional<GestureFlash>& flash = state.gestureFlash();
    const std::optional<double> progress = flashProgress(state, windowFrame, now);
    const std::optional<QRectF> frame = flashFrame(state, windowFrame);
    if (!flash || !progress || !frame) {
        return;
    }
    const double t = *progress;
    const QString letter = QString::fromStdString(flash->letter);
    const QFont font = roundedFont(LetterFlash::kFontSize);
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(letter);
    const double h = metrics.height();
    // The text box's lower-left corner, y up.
    const QPointF origin(frame->center().x() - w / 2,
                         frame->center().y() - h / 2 + LetterFlash::kRise * t);

    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(LetterFlash::opacity(t));
    // Glyphs may overhang their advance box a little.
    const QRectF bounds = QRectF(origin, QSizeF(w, h)).adjusted(-h / 4, -h / 4, h / 4, h / 4);
    const double glowBlur = look == TrailLook::solid ? 0.0 : LetterFlash::kGlowBlur;
    drawShadowedLayer(painter, bounds, glowBlur, toQColor(state.midColor()), [&](QPainter& p) {
        // Glyphs are drawn upright: flip back to y down inside the text box.
        p.translate(origin.x(), origin.y() + h);
        p.scale(1, -1);
        p.setFont(font);
        p.setPen(Qt::white);
        // drawText takes the baseline, so the ascent puts the top of the text box at y = 0.
        p.drawText(QPointF(0, metrics.ascent()), letter);
    });
    painter.restore();
}

}  // namespace vantaro
