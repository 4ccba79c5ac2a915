// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/big_letter.h"

#include <QPainter>
#include <QPainterPath>

#include "gestures/gesture_recognizer.h"
#include "trail/raster/draw_shadowed_layers.h"
#include "trail/rounded_font.h"
#include "ui/panel_style.h"

namespace vantaro {
namespace {

// Shows one letter as white glowing text on a dark rounded tile, with a drawing guide laid over it
// when the recogniser has a stroke for that letter. Setting the letter works out the guide once
// and keeps it; painting only reads the stored letter and guide, so a new letter must go through
// the setter to keep the two in step.
constexpr double kGuideMargin = 16.0;
constexpr double kArrowLength = 9.0;

}  // namespace

BigLetter::BigLetter(QWidget* parent) : QWidget(parent) {
    // The guide is fitted to width() when the letter is set and not on a resize, so it relies on
    // this size staying fixed.
    setFixedSize(92, 92);
    setFont(roundedFont(56));
}

void BigLetter::setLetter(const QString& letter) {
    letter_ = letter;
    setAccessibleName(letter);
    // Dropped first, so a letter without strokes doesn't keep the previous letter's guide.
    guide_.reset();
    const LetterStrokes& strokes = GestureRecognizer::builtInStrokes();
    // The emptiness check must come before front(), which is undefined on an empty container. Only
    // the first stroke becomes the guide.
    if (const auto it = strokes.find(letter.toStdString());
        it != strokes.end() && !it->second.empty()) {
        guide_ = LetterGuide::fit(it->second.front(), {0, 0}, width(), kGuideMargin, kArrowLength);
    }
    setToolTip(guide_ ? QStringLiteral("Draw it from the dot along the line to the arrow")
                      : QString());
    update();
}

void BigLetter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0.05f, 0.05f, 0.07f));
    painter.drawRoundedRect(box, 10, 10);

    const QColor accent = PanelStyle::accent(*this);
    QColor outerGlow = accent;
    outerGlow.setAlphaF(0.6f);
    // The inner glow (radius 10) first, then a wider, fainter one around letter and glow.
    drawShadowedLayer(painter, box, 20.0, outerGlow, [&](QPainter& outer) {
        drawShadowedLayer(outer, box, 10.0, accent, [&](QPainter& inner) {
            inner.setFont(font());
            inner.setPen(Qt::white);
            inner.drawText(box, Qt::AlignCenter, letter_);
        });
    });
    if (!guide_) {
        return;
    }
    // The way to draw it, over a dimmed letter.
    painter.setPen(Qt::NoPen);
    // At 0.55 opacity a white pixel's red falls to 0.45 * 1 + 0.55 * 0.05, about 0.47, so the
    // white guide stands out.
    painter.setBrush(QColor::fromRgbF(0.05f, 0.05f, 0.07f, 0.55f));
    painter.drawRoundedRect(box, 10, 10);
    QPainterPath path(QPointF(guide_->path.front().x, guide_->path.front().y));
    for (const Point& p : guide_->path) {
        path.lineTo(p.x, p.y);
    }
    // Without this the open path would be filled with the dimming colour.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const auto& head = guide_->arrowhead;
    const QPointF arrow[] = {
        {head[0].x, head[0].y}, {head[1].x, head[1].y}, {head[2].x, head[2].y}};
    painter.drawPolygon(arrow, 3);
    // Drawn last, so the dot covers the line's beginning.
    painter.setBrush(accent);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawEllipse(QPointF(guide_->start.x, guide_->start.y), 4.0, 4.0);
}

}  // namespace vantaro
