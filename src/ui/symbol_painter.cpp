// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/symbol_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "trail/pointer_arrow.h"

namespace vantaro {
namespace {

// The arrow of a pointer in a 24-unit square, tip at the top left.
QPainterPath arrowPath() {
    return PointerArrow::outline().translated(3.5, 2.5);
}

// Three strokes trailing from the arrow, shorter towards the edge.
QPainterPath motionLinesPath() {
    // Each stroke opens its own subpath with moveTo, so no line joins one to the next. All three
    // end at x = 21 and differ only in where they begin, which gives lengths of 6.5, 4.5 and 2.5
    // units.
    QPainterPath p;
    p.moveTo(14.5, 4.5);
    p.lineTo(21.0, 4.5);
    p.moveTo(16.5, 8.5);
    p.lineTo(21.0, 8.5);
    p.moveTo(18.5, 17.0);
    p.lineTo(21.0, 17.0);
    return p;
}

void paintMotionArrow(QPainter& painter, const QColor& color, const QColor& outline) {
    QPen line(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // An invalid colour stands for "no outline". A valid one is laid down first with wider pens,
    // and the drawing in `color` then covers its middle: a rim of (3.6 - 2.0) / 2 = 0.8 units
    // stays visible around the motion lines and (3.6 - 1.2) / 2 = 1.2 around the arrow. Drawn
    // afterwards, it would hide the symbol.
    if (outline.isValid()) {
        painter.setPen(QPen(outline, 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(outline);
        painter.drawPath(arrowPath());
        painter.drawPath(motionLinesPath());
    }
    painter.setPen(QPen(color, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(color);
    painter.drawPath(arrowPath());
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(motionLinesPath());
}

// Works in the 24-unit square that paintScaled sets up. Each case chooses its own pen and brush,
// since the painter arrives with whatever its owner last used. Only motionArrow and progress draw
// `outline`; the other symbols ignore it.
void paintUnit(QPainter& painter, Symbol symbol, const QColor& color, const QColor& outline) {
    switch (symbol) {
        case Symbol::motionArrow:
            paintMotionArrow(painter, color, outline);
            break;
        case Symbol::ellipsis:
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            for (double x : {5.0, 12.0, 19.0})
                painter.drawEllipse(QPointF(x, 12.0), 2.0, 2.0);
            break;
        case Symbol::arrowDownCircle: {
            QPainterPath circle;
            circle.addEllipse(QPointF(12, 12), 10, 10);
            QPainterPath arrow;
            arrow.moveTo(10.6, 6.0);
            arrow.lineTo(13.4, 6.0);
            arrow.lineTo(13.4, 12.5);
            arrow.lineTo(16.4, 12.5);
            arrow.lineTo(12.0, 17.5);
            arrow.lineTo(7.6, 12.5);
            arrow.lineTo(10.6, 12.5);
            arrow.closeSubpath();
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            // The arrow is cut out of the disc rather than painted over it, so the background
            // shows through and one colour is enough.
            painter.drawPath(circle.subtracted(arrow));
            break;
        }
        case Symbol::chevronRight:
            painter.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)}));
            break;
        case Symbol::progress:
            if (outline.isValid()) {
                painter.setPen(QPen(outline, 5.0, Qt::SolidLine, Qt::RoundCap));
                // Qt measures arcs in sixteenths of a degree, counter-clockwise from three
                // o'clock, hence the factor 16. The arc starts at 90 degrees, the top, and the
                // negative span runs 300 degrees clockwise to the ten o'clock position, leaving a
                // gap of 60 degrees at the upper left.
                painter.drawArc(QRectF(4, 4, 16, 16), 90 * 16, -300 * 16);
            }
            painter.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            painter.drawArc(QRectF(4, 4, 16, 16), 90 * 16, -300 * 16);
            break;
    }
}

void paintScaled(QPainter& painter, Symbol symbol, const QRectF& rect, const QColor& color,
                 const QColor& outline) {
    const double side = std::min(rect.width(), rect.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The move comes before the scaling, so its offset is in the units of `rect`. For a 48 by 24
    // rectangle at the origin, side is 24 and the square starts at (12, 0).
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    paintUnit(painter, symbol, color, outline);
    painter.restore();
}

}  // namespace

void SymbolPainter::paint(QPainter& painter, Symbol symbol, const QRectF& rect,
                          const QColor& color) {
    paintScaled(painter, symbol, rect, color, QColor());
}

QPixmap SymbolPainter::pixmap(Symbol symbol, int size, const QColor& color,
                              qreal devicePixelRatio) {
    // The pixmap holds physical pixels while the drawing below uses logical ones: size 16 at a
    // ratio of 1.5 gives 24 by 24 pixels, still painted as a 16 by 16 square once the ratio is
    // set.
    QPixmap image(QSize(size, size) * devicePixelRatio);
    image.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined contents, so it must be cleared before a symbol that leaves most
    // of it bare is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, symbol, QRectF(0, 0, size, size), color);
    return image;
}

QIcon SymbolPainter::appIcon(bool starting) {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Every size is drawn from the paths instead of being scaled from a larger picture, which
        // keeps the edges crisp at 16 pixels too.
        QPixmap image(size, size);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintScaled(painter, starting ? Symbol::progress : Symbol::motionArrow,
                    QRectF(0, 0, size, size), QColor(250, 250, 252), QColor(20, 20, 28, 220));
        painter.end();
        icon.addPixmap(image);
    }
    return icon;
}

}  // namespace vantaro
