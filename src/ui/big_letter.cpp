// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/big_letter.h"

#include <QPainter>

#include "trail/raster/draw_shadowed_layers.h"
#include "trail/rounded_font.h"
#include "ui/panel_style.h"

namespace vantaro {

// Paints one letter on a tile of fixed size. setLetter stores the text and queues a repaint;
// paintEvent then draws the tile first and the letter over it, inside two nested shadow layers.
BigLetter::BigLetter(QWidget* parent) : QWidget(parent) {
    setFixedSize(92, 92);
    setFont(roundedFont(56));
}

void BigLetter::setLetter(const QString& letter) {
    letter_ = letter;
    // The letter exists only as painted pixels, so assistive tools can learn it from the
    // accessible name alone.
    setAccessibleName(letter);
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
    // A copy, so that the outer glow can be made fainter while the inner one keeps the accent as
    // it is.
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
}

}  // namespace vantaro
