// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/accent_slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/panel_style.h"

namespace vantaro {
namespace {

// Draws a horizontal slider by hand and turns mouse positions into slider values, while QSlider
// keeps the range, the position and the signals. Painting goes from position to pixels through
// `knobCentre`, the mouse handlers from pixels to position through `positionAt`; the two must stay
// inverse, or the knob would jump away from the pointer. A left press opens the drag, and moves
// and the release count only while the slider is down.
constexpr double kKnob = 14.0;
constexpr double kTrack = 4.0;

}  // namespace

AccentSlider::AccentSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize AccentSlider::sizeHint() const {
    return QSize(160, 20);
}
QSize AccentSlider::minimumSizeHint() const {
    return QSize(40, 20);
}

double AccentSlider::knobCentre() const {
    // The centre travels the width less one knob, so the knob stays whole at both ends: 160 wide
    // with range 0 to 100, position 50 gives 7 + 146 * 50 / 100 = 80.
    const double span = width() - kKnob;
    // At least 1, so that an empty range puts the knob at the left end instead of dividing by
    // zero.
    const double range = std::max(1, maximum() - minimum());
    return kKnob / 2 + span * (sliderPosition() - minimum()) / range;
}

int AccentSlider::positionAt(double x) const {
    const double span = std::max(1.0, width() - kKnob);
    // A pointer beyond either end is held to the minimum or maximum; at x = 80 in a width of 160
    // this is 73 / 146 = 0.5.
    const double fraction = std::clamp((x - kKnob / 2) / span, 0.0, 1.0);
    return minimum() + static_cast<int>(std::lround(fraction * (maximum() - minimum())));
}

void AccentSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.45);
    }
    const double cy = height() / 2.0;
    const double x = knobCentre();
    const QRectF track(kKnob / 2, cy - kTrack / 2, width() - kKnob, kTrack);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PanelStyle::primary(*this, 0.16));
    painter.drawRoundedRect(track, kTrack / 2, kTrack / 2);
    painter.setBrush(PanelStyle::accent(*this));
    painter.drawRoundedRect(QRectF(track.left(), track.top(), x - track.left(), kTrack), kTrack / 2,
                            kTrack / 2);

    const QRectF knob(x - kKnob / 2, cy - kKnob / 2, kKnob, kKnob);
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawEllipse(knob.translated(0, 0.8));
    painter.setBrush(isSliderDown() ? QColor(235, 235, 240) : QColor(255, 255, 255));
    painter.drawEllipse(knob);
    if (hasFocus()) {
        // At the hinted height of 20 the ring and its pen reach from 0.25 to 19.75, just inside
        // the widget.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(PanelStyle::accent(*this), 1.5));
        painter.drawEllipse(knob.adjusted(-2, -2, 2, 2));
    }
}

void AccentSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QSlider::mousePressEvent(event);
        return;
    }
    // Down comes first: QSlider emits `sliderMoved` only for position changes made while it is
    // down.
    setSliderDown(true);
    setSliderPosition(positionAt(event->position().x()));
    event->accept();
}

void AccentSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    setSliderPosition(positionAt(event->position().x()));
    event->accept();
}

void AccentSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!isSliderDown() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The last position is set before letting go, so `sliderReleased` listeners find it in place.
    setSliderPosition(positionAt(event->position().x()));
    setSliderDown(false);
    event->accept();
}

}  // namespace vantaro
