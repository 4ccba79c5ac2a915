// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/update_banner.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include "ui/panel_style.h"
#include "ui/symbol_painter.h"

namespace vantaro {
namespace {

// Paints a clickable strip by handing out one rectangle from both ends: icon and title from the
// left, chevron and version from the right. setVersion and setColor store what paintEvent reads
// and ask for a repaint. Nothing is opened here; a press surfaces as the `clicked` signal
// inherited from QAbstractButton.
constexpr int kHeight = 32;
constexpr int kInset = 12;
constexpr int kSpacing = 8;
constexpr int kIconSize = 16;

}  // namespace

UpdateBanner::UpdateBanner(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(QStringLiteral("Update Available"));
}

void UpdateBanner::setVersion(const QString& version) {
    version_ = version;
    // The version comes from the network: a tooltip would render markup in it.
    setToolTip(Qt::convertFromPlainText(QStringLiteral("Download Vantaro ") + version,
                                        Qt::WhiteSpaceNormal));
    setAccessibleName(QStringLiteral("Update Available, version ") + version);
    update();
}

void UpdateBanner::setColor(const Rgba& color) {
    color_ = color;
    update();
}

QSize UpdateBanner::sizeHint() const {
    // The width is only a preference, as the horizontal policy lets the strip expand; the height
    // is fixed by the vertical one.
    return QSize(348, kHeight);
}

void UpdateBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    const QColor base = PanelStyle::toColor(color_);
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    // The colour runs from 15% brighter at the left edge to one with its brightness divided by
    // 1.35 at the right.
    gradient.setColorAt(0, base.lighter(115));
    gradient.setColorAt(1, base.darker(135));
    painter.fillPath(shape, gradient);

    const QColor white(Qt::white);
    QRectF area = QRectF(rect()).adjusted(kInset, 0, -kInset, 0);
    const double iconTop = (height() - kIconSize) / 2.0;
    SymbolPainter::paint(painter, Symbol::arrowDownCircle,
                         QRectF(area.left(), iconTop, kIconSize, kIconSize), white);
    // At a width of 348 the area starts as 12 to 336; the icon takes 12 to 28 and the title begins
    // at 36.
    area.setLeft(area.left() + kIconSize + kSpacing);

    QFont title = PanelStyle::subheadline();
    title.setWeight(QFont::DemiBold);
    painter.setFont(title);
    painter.setPen(white);
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, text());

    const double chevron = 10;
    SymbolPainter::paint(
        painter, Symbol::chevronRight,
        QRectF(area.right() - chevron, (height() - chevron) / 2.0, chevron, chevron), white);
    // Continuing with that width, the chevron takes 326 to 336, and the version must end at 318.
    area.setRight(area.right() - chevron - kSpacing);
    QColor dim = white;
    dim.setAlphaF(0.8f);
    // Sets the plain font again, since the title left the painter in demi-bold.
    painter.setFont(PanelStyle::subheadline());
    painter.setPen(dim);
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("v") + version_);
}

}  // namespace vantaro
