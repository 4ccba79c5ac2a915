// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/training_dots.h"

#include <QPainter>
#include <algorithm>

#include "ui/panel_style.h"

namespace vantaro {
namespace {

// Paints a fixed row of dots, accented up to the stored count and faint after it; setFilled
// changes the count and the accessible name together.
constexpr int kDot = 7;
constexpr int kGap = 6;

}  // namespace

TrainingDots::TrainingDots(QWidget* parent) : QWidget(parent) {
    // Three dots and two gaps: 3 * 7 + 2 * 6 = 33 wide, 7 high.
    setFixedSize(count * kDot + (count - 1) * kGap, kDot);
}

void TrainingDots::setFilled(int filled) {
    filled_ = filled;
    // Only the name is capped: 5 is stored as 5 but reads "3 of 3 samples".
    setAccessibleName(QStringLiteral("%1 of %2 samples").arg(std::min(filled, count)).arg(count));
    update();
}

void TrainingDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        painter.setBrush(i < filled_ ? PanelStyle::accent(*this)
                                     : PanelStyle::primary(*this, 0.15));
        painter.drawEllipse(QRectF(i * (kDot + kGap), 0, kDot, kDot));
    }
}

}  // namespace vantaro
