// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/tab_button.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/panel_style.h"

namespace vantaro {
namespace {

// Draws a checkable tab button: a centred title, an optional number in a capsule after it, and a
// rounded plate behind both while it is checked. The size hint and the painting measure text
// through the same font and badge helpers, so a change to those reaches layout and drawing
// together.
constexpr int kHeight = 26;
constexpr int kSpacing = 6;

QFont titleFont(bool selected) {
    QFont font = PanelStyle::subheadline();
    font.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    return font;
}

QFont badgeFont() {
    // Monospaced, so the digits keep their width as the count changes.
    QFont font = PanelStyle::captionMonospaced();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize badgeSize(const QString& text) {
    const QFontMetrics metrics(badgeFont());
    // Leaves 5 pixels on either side of the number and 1 above and below.
    return QSize(metrics.horizontalAdvance(text) + 10, metrics.height() + 2);
}

}  // namespace

TabButton::TabButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setCheckable(true);
    // Checking one button unchecks its siblings, which works only among buttons with the same
    // parent.
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
}

void TabButton::setBadge(std::optional<int> badge) {
    // An empty badge and a badge of 0 differ here: 0 is drawn as a number.
    if (badge == badge_)
        return;
    badge_ = badge;
    // The badge is part of the size hint, so the layout must ask again; a repaint alone would keep
    // the old width.
    updateGeometry();
    update();
}

QSize TabButton::sizeHint() const {
    // Measures with the heavier selected font even when unselected, so the wanted width stays the
    // same as the selection moves.
    int width = QFontMetrics(titleFont(true)).horizontalAdvance(text()) + 16;
    if (badge_)
        width += kSpacing + badgeSize(QString::number(*badge_)).width();
    return QSize(width, kHeight);
}

void TabButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    if (selected) {
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 7, 7);
        painter.fillPath(plate, PanelStyle::primary(*this, 0.12));
    }
    const QColor foreground = selected ? PanelStyle::primary(*this) : PanelStyle::secondary(*this);

    const QFont font = titleFont(selected);
    const int titleWidth = QFontMetrics(font).horizontalAdvance(text());
    const QString badgeText = badge_ ? QString::number(*badge_) : QString();
    const QSize badge = badge_ ? badgeSize(badgeText) : QSize();
    const int contentWidth = titleWidth + (badge_ ? kSpacing + badge.width() : 0);
    // Title and badge are centred as one block: at width 120, a title of 50 and a badge of 20 take
    // 76 with the gap, so the title starts at 22 and the capsule at 78.
    int x = (width() - contentWidth) / 2;

    painter.setFont(font);
    painter.setPen(foreground);
    painter.drawText(QRect(x, 0, titleWidth, height()), Qt::AlignCenter, text());
    if (!badge_)
        return;

    x += titleWidth + kSpacing;
    const QRectF capsule(x, (height() - badge.height()) / 2.0, badge.width(), badge.height());
    QPainterPath path;
    path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(path, PanelStyle::primary(*this, 0.10));
    painter.setFont(badgeFont());
    // The pen is still the one set for the title, so the number follows the title's colour.
    painter.drawText(capsule, Qt::AlignCenter, badgeText);
}

}  // namespace vantaro
