// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/link_button.h"

#include <QPainter>

#include "ui/panel_style.h"

namespace vantaro {

// Paints its text as a link and tracks whether the pointer is inside, which the enter and leave
// handlers record before asking for a repaint.
LinkButton::LinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setFont(PanelStyle::caption());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const {
    // The size policy is fixed, so this is the size a layout gives: it follows the text and the
    // font.
    return QSize(fontMetrics().horizontalAdvance(text()) + 2, fontMetrics().height() + 2);
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!isEnabled()) {
        painter.setOpacity(0.45);
    }
    QFont f = font();
    // Hovering underlines only while enabled. Focus uses the same underline, as no separate focus
    // ring is drawn.
    f.setUnderline((hovered_ && isEnabled()) || hasFocus());
    painter.setFont(f);
    painter.setPen(isDown() ? PanelStyle::accent(*this).lighter(130) : PanelStyle::accent(*this));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void LinkButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void LinkButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace vantaro
