// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace vantaro {

// The small pictures of the program, drawn from paths so they stay sharp at any size.
enum class Symbol {
    motionArrow,      // a pointer arrow with motion lines: the program's own icon
    ellipsis,         // "more"
    arrowDownCircle,  // a filled circle holding a downward arrow
    chevronRight,
    progress,  // a ring with a gap, for "starting"
};

class SymbolPainter {
public:
    // Draws `symbol` into the square centred in `rect`.
    static void paint(QPainter& painter, Symbol symbol, const QRectF& rect, const QColor& color);
    static QPixmap pixmap(Symbol symbol, int size, const QColor& color,
                          qreal devicePixelRatio = 1.0);
    // The program's icon for trays and windows: a light arrow with a dark outline, so it reads
    // on light and dark panels alike; `starting` draws the progress ring instead.
    static QIcon appIcon(bool starting = false);
};

}  // namespace vantaro
