// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/preset_chip.h"

#include <QLinearGradient>
#include <QPainter>

#include "ui/panel_style.h"

namespace vantaro {
namespace {

// Paints one preset as a round swatch of constant size, however much room the layout gives. The
// preset is fixed at construction and its colours are looked up at each paint. The selection lives
// in the button's checked state, which painting turns into a ring around the swatch.
constexpr double kSwatch = 22.0;
constexpr double kInset = 3.0;
constexpr double kRing = 2.0;

}  // namespace

PresetChip::PresetChip(Preset preset, QWidget* parent) : QAbstractButton(parent), preset_(preset) {
    const QString name = QString::fromStdString(displayName(preset));
    setToolTip(name);
    setAccessibleName(name);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PresetChip::setCurrent(bool current) {
    setChecked(current);
    update();
}

QSize PresetChip::sizeHint() const {
    // 22 + 2 * 3 = 28 pixels each way, the inset leaving room for the ring.
    const int side = static_cast<int>(kSwatch + 2 * kInset);
    return QSize(side, side);
}

QSize PresetChip::minimumSizeHint() const {
    return sizeHint();
}

void PresetChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = kSwatch + 2 * kInset;
    // The width may expand, so the square is centred: in a chip 40 wide it starts at x = 6.
    const QRectF bounds((width() - side) / 2, (height() - side) / 2, side, side);
    const QRectF swatch = bounds.adjusted(kInset, kInset, -kInset, -kInset);

    const PresetColors c = colors(preset_);
    QLinearGradient gradient(swatch.topLeft(), swatch.bottomRight());
    gradient.setColorAt(0, PanelStyle::toColor(c.outer));
    // This preset blends straight from outer to inner; the others pass through their mid colour
    // halfway.
    if (preset_ == Preset::viceCity) {
        gradient.setColorAt(1, PanelStyle::toColor(c.inner));
    } else {
        gradient.setColorAt(0.5, PanelStyle::toColor(c.mid));
        gradient.setColorAt(1, PanelStyle::toColor(c.inner));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(swatch);
    // Lines are drawn inside their shapes: inset by half their width.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(PanelStyle::primary(*this, 0.15), 1.0));
    painter.drawEllipse(swatch.adjusted(0.5, 0.5, -0.5, -0.5));
    if (isChecked()) {
        painter.setPen(QPen(PanelStyle::accent(*this), kRing));
        // Inset by 1, the ring covers the outer 2 of the 3 inset pixels and leaves a gap of 1
        // around the swatch.
        const double half = kRing / 2;
        painter.drawEllipse(bounds.adjusted(half, half, -half, -half));
    }
    if (hasFocus()) {
        painter.setPen(QPen(PanelStyle::primary(*this, 0.5), 1.0, Qt::DotLine));
        painter.drawEllipse(bounds.adjusted(-1, -1, 1, 1));
    }
}

}  // namespace vantaro
