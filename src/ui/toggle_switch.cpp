// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/toggle_switch.h"

#include <QPainter>
#include <QSignalBlocker>

#include "ui/panel_style.h"

namespace vantaro {

// Paints a checkable button as a sliding switch, taking the checked, enabled and focus state from
// QAbstractButton and adding only a size. The size hint gives both the widget's preferred extent
// and the track that paintEvent draws, so changing it changes both.
ToggleSwitch::ToggleSwitch(const QString& label, Size size, QWidget* parent)
    : QAbstractButton(parent), size_(size) {
    setCheckable(true);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::setCheckedSilently(bool on) {
    // Holds back `toggled`, which setChecked emits when the state changes; signals resume when the
    // blocker leaves scope.
    const QSignalBlocker blocker(this);
    setChecked(on);
    update();
}

QSize ToggleSwitch::sizeHint() const {
    return size_ == Size::small ? QSize(32, 18) : QSize(26, 15);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.45);
    }
    const QSizeF s = sizeHint();
    const QRectF track(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    const double radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? PanelStyle::accent(*this) : PanelStyle::primary(*this, 0.18));
    painter.drawRoundedRect(track, radius, radius);

    const double inset = 1.5;
    const double knob = track.height() - 2 * inset;
    // For the 32 by 18 switch the knob is 18 - 2 * 1.5 = 15 wide, so its left edge sits at 1.5
    // when off and 32 - 1.5 - 15 = 15.5 when on.
    const double x = isChecked() ? track.right() - inset - knob : track.left() + inset;
    const QRectF knobRect(x, track.top() + inset, knob, knob);
    painter.setBrush(QColor(0, 0, 0, 50));
    // The shadow goes first, so the white knob covers all but its lower edge.
    painter.drawEllipse(knobRect.translated(0, 0.6));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(knobRect);

    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(PanelStyle::accent(*this), 1.5));
        painter.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
    }
}

}  // namespace vantaro
