// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/slider_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "ui/accent_slider.h"
#include "ui/panel_style.h"

namespace vantaro {

// Ties a slider with integer positions to a numeric setting that is reached through a read and a
// write callback. A moved slider is turned into a raw value, snapped to a step, clamped and
// written if it differs from the stored one; then the handle and the read-out are set again from
// the setting. The row keeps no copy of the value, so refresh has to run after a change made
// elsewhere.
double SliderRow::Range::storedValue(double raw) const {
    // std::round takes halves away from zero.
    const double snapped = std::round(raw / step) * step;
    // Clamping comes last because an end of the range need not be a multiple of the step: with
    // upper 1 and step 0.35, a raw 1 snaps to 1.05 and is cut back to 1.
    return std::min(upper, std::max(lower, snapped));
}

QString SliderRow::Range::readOut(double value) const {
    const double shown = transform(value);
    if (step >= 1 || suffix == QLatin1String("%")) {
        return QString::number(std::llround(shown)) + suffix;
    }
    return QString::asprintf("%.2f", shown) + suffix;
}

SliderRow::SliderRow(Range range, std::function<double()> read, std::function<void(double)> write,
                     QWidget* parent)
    : QWidget(parent), range_(std::move(range)), read_(std::move(read)), write_(std::move(write)) {
    setFixedHeight(30);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    auto* title = new QLabel(range_.title, this);
    title->setFont(PanelStyle::subheadline());
    title->setFixedWidth(92);
    row->addWidget(title);

    slider_ = new AccentSlider(this);
    slider_->setRange(0, resolution);
    slider_->setAccessibleName(range_.title);
    // Keyboard steps move by one step of the setting.
    const int keyStep = std::max(
        1, static_cast<int>(std::lround(resolution * range_.step / (range_.upper - range_.lower))));
    // A range of 0 to 1 with step 0.05 gives 50 of the 1000 positions. The two ends must differ,
    // as their distance is a divisor here and in refresh.
    slider_->setSingleStep(keyStep);
    slider_->setPageStep(keyStep * 5);
    row->addWidget(slider_, 1);

    readOut_ = new QLabel(this);
    readOut_->setFont(PanelStyle::captionMonospaced());
    readOut_->setForegroundRole(PanelStyle::secondaryRole);
    readOut_->setFixedWidth(40);
    readOut_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(readOut_);

    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        commit(range_.lower + (range_.upper - range_.lower) * position / resolution);
    });
    refresh();
}

void SliderRow::commit(double raw) {
    const double value = range_.storedValue(raw);
    // Neighbouring positions often snap to the same value: with step 0.05, both 0.49 and 0.51
    // become 0.5, and the second needs no write.
    if (value != read_()) {
        write_(value);
    }
    refresh();
}

void SliderRow::refresh() {
    const double value = read_();
    const double fraction =
        std::clamp((value - range_.lower) / (range_.upper - range_.lower), 0.0, 1.0);
    {
        // Without the blocker, setValue would emit valueChanged and re-enter commit, so merely
        // showing a value outside the range would overwrite it with the clamped one.
        const QSignalBlocker blocker(slider_);
        slider_->setValue(static_cast<int>(std::lround(fraction * resolution)));
    }
    slider_->update();
    readOut_->setText(range_.readOut(value));
    slider_->setAccessibleDescription(readOut_->text());
}

QString SliderRow::readOutText() const {
    return readOut_->text();
}

}  // namespace vantaro
