// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/disclosure_button.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/panel_style.h"

namespace vantaro {

// Draws a section header whose chevron angle follows turn_, a value from 0 to 1. setExpanded
// records the new state at once, then either sets turn_ directly or lets animation_ move it, and
// each step queues a repaint that reads the value. A click changes nothing by itself: the owner
// has to answer it by calling setExpanded.
DisclosureButton::DisclosureButton(const QString& title, QString showName, QString hideName,
                                   QWidget* parent)
    : QAbstractButton(parent), showName_(std::move(showName)), hideName_(std::move(hideName)) {
    setText(title);
    setAccessibleName(showName_);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(40);
    animation_.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        turn_ = value.toDouble();
        update();
    });
}

void DisclosureButton::setExpanded(bool expanded, int duration) {
    expanded_ = expanded;
    setAccessibleName(expanded ? hideName_ : showName_);
    // A turn still running would otherwise go on overwriting the target set below.
    animation_.stop();
    const double target = expanded ? 1.0 : 0.0;
    if (duration <= 0) {
        turn_ = target;
        update();
        return;
    }
    animation_.setDuration(duration);
    // Starting from the current angle avoids a jump when the direction changes midway: collapsing
    // at 0.4 runs from 0.4 back to 0.
    animation_.setStartValue(turn_);
    animation_.setEndValue(target);
    animation_.start();
}

QSize DisclosureButton::sizeHint() const {
    return QSize(200, 40);
}

void DisclosureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = PanelStyle::caption();
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    painter.setFont(font);
    const QColor color = PanelStyle::secondary(*this);
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());

    // The chevron, drawn pointing down and turned about its centre.
    const QPointF centre(width() - 6.0, height() / 2.0);
    painter.translate(centre);
    // A turn_ of 0.5 gives 90 degrees, with the tip pointing left.
    painter.rotate(turn_ * 180.0);
    QPainterPath chevron;
    chevron.moveTo(-4, -2);
    chevron.lineTo(0, 2);
    chevron.lineTo(4, -2);
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
    // The focus frame below is given in widget coordinates, so the move and the turn have to be
    // undone first.
    painter.resetTransform();
    if (hasFocus()) {
        painter.setPen(QPen(PanelStyle::accent(*this), 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 4.5, -0.5, -4.5), 5, 5);
    }
}

}  // namespace vantaro
