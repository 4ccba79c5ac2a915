// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/symbol_label.h"

#include <QPainter>

#include "ui/panel_style.h"

namespace vantaro {

// Draws one symbol in a square of fixed size, asking the panel style for the colour at each paint
// rather than storing it, so a repaint uses the style's current answer.
SymbolLabel::SymbolLabel(Symbol symbol, int size, Tone tone, QWidget* parent)
    : QWidget(parent), symbol_(symbol), tone_(tone) {
    setFixedSize(size, size);
}

void SymbolLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor color =
        tone_ == Tone::primary ? PanelStyle::primary(*this) : PanelStyle::secondary(*this);
    SymbolPainter::paint(painter, symbol_, QRectF(rect()), color);
}

}  // namespace vantaro
