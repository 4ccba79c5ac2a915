// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/menu_button.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/panel_style.h"

namespace vantaro {
namespace {

// Sizes and paints a pop-up button by hand from its text, optional icon and menu. The size hint
// reserves the room that painting later fills with icon, text and chevrons, and both work from
// these constants, so a change to one has to be matched in the other. The menu is a child of the
// button and attached to it, so QPushButton opens it; painting only asks whether it is visible.
constexpr int kPadding = 8;
constexpr int kChevron = 12;
constexpr int kIconGap = 5;

}  // namespace

MenuButton::MenuButton(Size size, QWidget* parent)
    : QPushButton(parent), size_(size), menu_(new QMenu(this)) {
    setMenu(menu_);
    setFont(size == Size::small ? PanelStyle::caption() : PanelStyle::subheadline());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setIconSize(QSize(16, 16));
}

QSize MenuButton::sizeHint() const {
    // Rounded up: a text a fraction wider than its room would be drawn elided.
    int width =
        int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 2 * kPadding + kChevron;
    if (!icon().isNull()) {
        width += iconSize().width() + kIconGap;
    }
    // Example: a text 50.3 wide takes 51 + 16 + 12 = 79, and a 16-pixel icon with its gap makes it
    // 100.
    return QSize(width, size_ == Size::small ? 22 : 24);
}

QSize MenuButton::minimumSizeHint() const {
    // A layout may squeeze the button below its text's width; painting then elides the text.
    return QSize(40, sizeHint().height());
}

void MenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.45);
    }
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(PanelStyle::primary(*this, isDown() ? 0.2 : 0.12), 1.0));
    // The || binds tighter than the ?:, so either a press or an open menu gives the stronger fill.
    painter.setBrush(PanelStyle::primary(*this, isDown() || menu_->isVisible() ? 0.14 : 0.07));
    painter.drawRoundedRect(face, 6, 6);

    QRect content = rect().adjusted(kPadding, 0, -kPadding - kChevron, 0);
    if (!icon().isNull()) {
        const QSize s = iconSize();
        icon().paint(&painter,
                     QRect(content.left(), (height() - s.height()) / 2, s.width(), s.height()));
        content.setLeft(content.left() + s.width() + kIconGap);
    }
    painter.setPen(PanelStyle::primary(*this));
    painter.setFont(font());
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, content.width()));

    // Up-down chevrons, as on a pop-up button.
    const QPointF c(width() - kPadding - 3.0, height() / 2.0);
    // The arms reach 3 pixels either side of a centre 11 from the right edge.
    QPainterPath chevrons;
    chevrons.moveTo(c + QPointF(-3, -1.5));
    chevrons.lineTo(c + QPointF(0, -4.5));
    chevrons.lineTo(c + QPointF(3, -1.5));
    chevrons.moveTo(c + QPointF(-3, 1.5));
    chevrons.lineTo(c + QPointF(0, 4.5));
    chevrons.lineTo(c + QPointF(3, 1.5));
    painter.setPen(
        QPen(PanelStyle::secondary(*this), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Also holds for the focus ring below, which would otherwise be filled and cover the face.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevrons);
    if (hasFocus()) {
        painter.setPen(QPen(PanelStyle::accent(*this), 1.5));
        painter.drawRoundedRect(face.adjusted(-1, -1, 1, 1), 7, 7);
    }
}

}  // namespace vantaro
