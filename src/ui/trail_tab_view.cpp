// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/trail_tab_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "ui/disclosure_button.h"
#include "ui/panel_style.h"
#include "ui/preset_chip.h"
#include "ui/slider_row.h"
#include "ui/switch_row.h"
#include "ui/trail_preview_block.h"

namespace vantaro {
namespace {

// Assembles the tab from presets, sliders and switches whose callbacks read and write the app
// state directly. The state's change signal runs refresh, which brings the controls back in line
// with the state, whichever one caused the change. The collapsible section works apart from that:
// its open flag lives in the settings store, toggleMotion flips it there, and showMotion then
// moves the rows by animating their maximum height.
constexpr int kMotionDuration = 180;  // milliseconds

// A hairline across the tab.
class Separator : public QWidget {
public:
    explicit Separator(QWidget* parent) : QWidget(parent) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), PanelStyle::primary(*this, 0.1));
    }
};

}  // namespace

// The control callbacks use both references for as long as the tab lives, so `state` and `store`
// must outlive it. The order of the body matters too: showMotion needs the button, the rows and
// the animation, and refresh walks the lists filled on the way.
TrailTabView::TrailTabView(AppState& state, SettingsStore& store, QWidget* parent)
    : QWidget(parent), state_(state), store_(store) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* main = new QVBoxLayout;
    main->setContentsMargins(16, 0, 16, 12);
    main->setSpacing(14);
    preview_ = new TrailPreviewBlock(state_, this);
    main->addWidget(preview_);
    main->addWidget(buildPresetRow());
    auto* sliders = new QVBoxLayout;
    sliders->setSpacing(2);
    sliders->addWidget(makeSlider(QStringLiteral("Width"), 4, 16, 1, QStringLiteral("px"),
                                  &AppState::baseWidth, &AppState::setBaseWidth));
    sliders->addWidget(makeSlider(QStringLiteral("Length"), 5, 60, 1, QString(),
                                  &AppState::trailLength, &AppState::setTrailLength));
    sliders->addWidget(makeSlider(QStringLiteral("Glow"), 5, 60, 1, QStringLiteral("px"),
                                  &AppState::glowSize, &AppState::setGlowSize));
    main->addLayout(sliders);
    column->addLayout(main);

    column->addWidget(new Separator(this));

    auto* motion = new QVBoxLayout;
    motion->setContentsMargins(16, 0, 16, 0);
    motion->setSpacing(0);
    motionButton_ = new DisclosureButton(QStringLiteral("MOTION & EFFECTS"),
                                         QStringLiteral("Show motion and effects"),
                                         QStringLiteral("Hide motion and effects"), this);
    connect(motionButton_, &DisclosureButton::clicked, this, &TrailTabView::toggleMotion);
    motion->addWidget(motionButton_);

    // One container holds all the rows, so the section can be limited in height and hidden as a
    // whole.
    motionRows_ = new QWidget(this);
    auto* rows = new QVBoxLayout(motionRows_);
    rows->setContentsMargins(0, 0, 0, 12);
    rows->setSpacing(2);
    rows->addWidget(makeSlider(QStringLiteral("Linger"), 0.1, 2.0, 0.05, QStringLiteral("s"),
                               &AppState::linger, &AppState::setLinger));
    // Taper is a fraction from 0.1 to 1.0; the percent suffix makes makeSlider add a transform
    // that turns these ends into 10 and 100.
    SliderRow* taper = makeSlider(QStringLiteral("Taper"), 0.1, 1.0, 0.05, QStringLiteral("%"),
                                  &AppState::taper, &AppState::setTaper);
    rows->addWidget(taper);
    rows->addWidget(makeSlider(QStringLiteral("Follow"), 0.1, 0.9, 0.05, QString(),
                               &AppState::smoothness, &AppState::setSmoothness));
    switches_.push_back(new SwitchRow(
        QStringLiteral("Sparks"), std::nullopt, [this] { return state_.sparks(); },
        [this](bool on) { state_.setSparks(on); }, motionRows_));
    switches_.push_back(new SwitchRow(
        QStringLiteral("High contrast"), QStringLiteral("Richer colours on light backgrounds."),
        [this] { return state_.highContrast(); }, [this](bool on) { state_.setHighContrast(on); },
        motionRows_));
    // The list holds just the two switches made above, and they appear in the order they were
    // pushed.
    for (SwitchRow* row : switches_) {
        rows->addWidget(row);
    }
    motion->addWidget(motionRows_);
    column->addLayout(motion);

    motionAnimation_ = new QVariantAnimation(this);
    motionAnimation_->setEasingCurve(QEasingCurve::InOutQuad);
    // Limiting the maximum height makes the layout shrink or grow the rows at each step of the
    // animation.
    connect(motionAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& height) { motionRows_->setMaximumHeight(height.toInt()); });
    // Lifts the limit so the rows can take their natural height again, and hides them after a
    // collapse. The flag is read from the store at this point, so it has to be written before the
    // animation starts.
    connect(motionAnimation_, &QVariantAnimation::finished, this, [this] {
        motionRows_->setMaximumHeight(QWIDGETSIZE_MAX);
        motionRows_->setVisible(isMotionExpanded());
    });
    // The section takes its stored state at once, with no animation while the tab is being built.
    showMotion(isMotionExpanded(), false);

    connect(&state_, &AppState::changed, this, &TrailTabView::refresh);
    refresh();
}

QWidget* TrailTabView::buildPresetRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (Preset preset : kAllPresets) {
        auto* chip = new PresetChip(preset, row);
        // The preset is captured by value, since the loop variable is gone by the time a chip is
        // clicked.
        connect(chip, &PresetChip::clicked, this, [this, preset] { state_.applyPreset(preset); });
        // Equal stretch shares the row's width evenly among the chips.
        layout->addWidget(chip, 1);
        chips_.push_back(chip);
    }
    return row;
}

// The reader and writer are pointers to AppState members, called on `state_` each time the row
// needs them, so one function serves all the numeric settings. The row is also added to
// `sliders_`, which is how refresh reaches it.
SliderRow* TrailTabView::makeSlider(const QString& title, double lower, double upper, double step,
                                    const QString& suffix, Reader read, Writer write) {
    SliderRow::Range range{title, lower, upper, step, suffix};
    // The suffix doubles as the switch for scaling: with "%" a value of 0.35 becomes 35. The
    // bounds, the step and the two callbacks stay in unscaled units.
    if (suffix == QLatin1String("%")) {
        range.transform = [](double v) { return v * 100; };
    }
    auto* row = new SliderRow(
        std::move(range), [this, read] { return (state_.*read)(); },
        [this, write](double v) { (state_.*write)(v); }, this);
    sliders_.push_back(row);
    return row;
}

void TrailTabView::refresh() {
    PanelStyle::setAccent(*this, state_.midColor());
    preview_->refresh();
    const std::optional<Preset> current = state_.currentPreset();
    for (PresetChip* chip : chips_) {
        // An empty optional equals no preset, so with custom colours every chip is unmarked.
        chip->setCurrent(current == chip->preset());
    }
    for (SliderRow* row : sliders_) {
        row->refresh();
    }
    for (SwitchRow* row : switches_) {
        row->refresh();
    }
}

bool TrailTabView::isMotionExpanded() const {
    // With no stored value the section counts as collapsed.
    return store_.readBool(QLatin1String(motionExpandedKey)).value_or(false);
}

void TrailTabView::toggleMotion() {
    const bool expanded = !isMotionExpanded();
    // Stored before showMotion, because the handler for the end of the animation reads the flag
    // back.
    store_.setValue(QLatin1String(motionExpandedKey), expanded);
    // A tab that is not on screen jumps straight to the new state.
    showMotion(expanded, isVisible());
}

void TrailTabView::showMotion(bool expanded, bool animated) {
    // Stopping an unfinished animation does not emit `finished`, so the rows keep their partial
    // height and the next move can start from there.
    motionAnimation_->stop();
    motionButton_->setExpanded(expanded, animated ? kMotionDuration : 0);
    if (!animated) {
        // An interrupted animation may have left a small limit behind, which would squash the rows
        // the next time they show.
        motionRows_->setMaximumHeight(QWIDGETSIZE_MAX);
        motionRows_->setVisible(expanded);
        return;
    }
    const int full = motionRows_->sizeHint().height();
    // A hidden widget still reports its last height, so hidden rows are counted as 0. If a
    // collapse from 200 is reversed at 90, the rows grow from 90 back to 200.
    const int from = motionRows_->isVisible() ? motionRows_->height() : 0;
    // Set before the rows become visible, so they do not flash at full height on opening.
    motionRows_->setMaximumHeight(from);
    motionRows_->setVisible(true);
    motionAnimation_->setDuration(kMotionDuration);
    motionAnimation_->setStartValue(from);
    motionAnimation_->setEndValue(expanded ? full : 0);
    motionAnimation_->start();
}

}  // namespace vantaro
