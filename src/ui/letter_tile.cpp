// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/letter_tile.h"

#include <QPainter>
#include <QPainterPath>

#include "trail/raster/draw_shadowed_layers.h"
#include "trail/rounded_font.h"
#include "ui/panel_style.h"

namespace vantaro {
namespace {

// Reduces a letter's binding to one of three looks and paints the tile from it. A new binding sets
// the look and the accessible name, a new selection sets the checked state, and each asks for a
// repaint. Painting then works from that stored state, the keyboard focus and the palette. The
// constructor applies a default binding, so the look and the accessible name agree before the
// owner supplies the real one.
constexpr double kRadius = 8.0;
constexpr int kHeight = 44;

}  // namespace

LetterTile::Look LetterTile::lookOf(const GestureBinding& binding) {
    // Being switched off wins over the kind: a disabled binding that still names an action is off,
    // not active.
    if (!binding.enabled) {
        return Look::off;
    }
    return binding.kind == GestureActionKind::none ? Look::unassigned : Look::active;
}

QString LetterTile::accessibleLabel(const QString& letter, const GestureBinding& binding) {
    switch (lookOf(binding)) {
        case Look::off:
            return letter + QStringLiteral(", off");
        case Look::unassigned:
            return letter + QStringLiteral(", no action");
        case Look::active:
            break;
    }
    return letter + QStringLiteral(", ") + QString::fromUtf8(label(binding.kind));
}

LetterTile::LetterTile(const QString& letter, QWidget* parent)
    : QAbstractButton(parent), letter_(letter) {
    setText(letter);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the tile but a click does not focus it, so the dotted ring marks keyboard use.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    setFont(roundedFont(19));
    setBinding(GestureBinding{});
}

void LetterTile::setBinding(const GestureBinding& binding) {
    look_ = lookOf(binding);
    setAccessibleName(accessibleLabel(letter_, binding));
    update();
}

void LetterTile::setSelected(bool selected) {
    setChecked(selected);
    update();
}

QSize LetterTile::sizeHint() const {
    return QSize(40, kHeight);
}
QSize LetterTile::minimumSizeHint() const {
    return QSize(10, kHeight);
}

void LetterTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor accent = PanelStyle::accent(*this);
    const QRectF face(0, 0, width(), kHeight);

    QColor fill = PanelStyle::primary(*this, 0.04);
    if (look_ == Look::active) {
        fill = accent;
        fill.setAlphaF(0.14f);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(face, kRadius, kRadius);
    // Borders are drawn inside the face.
    const double border = isChecked() ? 1.5 : 1.0;
    painter.setPen(QPen(isChecked() ? accent : PanelStyle::primary(*this, 0.08), border));
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so a border of 1.5 moves in by 0.75 and its radius drops
    // from 8 to 7.25.
    const double half = border / 2;
    painter.drawRoundedRect(face.adjusted(half, half, -half, -half), kRadius - half,
                            kRadius - half);

    QColor ink = PanelStyle::primary(*this);
    if (look_ == Look::unassigned) {
        ink = PanelStyle::secondary(*this);
    } else if (look_ == Look::off) {
        ink = PanelStyle::secondary(*this);
        ink.setAlphaF(ink.alphaF() * 0.6f);
    }
    QFont f = font();
    // Set on a copy: changing the widget's own font while painting would ask for another repaint.
    f.setStrikeOut(look_ == Look::off);
    painter.setFont(f);
    // Sets pen and font on whichever painter it is given, so it does not rely on the state of the
    // tile's own.
    auto drawLetter = [&](QPainter& p) {
        p.setPen(ink);
        p.setFont(f);
        p.drawText(face, Qt::AlignCenter, letter_);
    };
    if (look_ == Look::active) {
        QColor glow = accent;
        glow.setAlphaF(0.9f);
        drawShadowedLayer(painter, face, 6.0, glow, drawLetter);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        // The dot's top is at 44 - 5 - 4 = 35, which leaves 5 pixels below it.
        painter.drawEllipse(QRectF(face.center().x() - 2, kHeight - 5 - 4, 4, 4));
    } else {
        drawLetter(painter);
    }
    if (hasFocus()) {
        painter.setPen(QPen(accent, 1.0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // The one-pixel line covers 2 to 3 pixels from the edge, clear of the widest border.
        painter.drawRoundedRect(face.adjusted(2.5, 2.5, -2.5, -2.5), kRadius - 2, kRadius - 2);
    }
}

}  // namespace vantaro
