// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/vantaro_controls_view.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "ui/panel_style.h"
#include "ui/ready_flag.h"
#include "ui/settings_view.h"

namespace vantaro {

// Shows a busy placeholder until the ready flag is set, then swaps in the settings once and for
// good. refresh makes the swap, and `configureTrail` runs from there if the view is already
// visible, otherwise from showEvent once the settings exist. The flag is held by reference and
// must outlive the view.
VantaroControlsView::VantaroControlsView(Shared shared, QWidget* parent)
    : QWidget(parent), shared_(std::move(shared)) {
    setPalette(PanelStyle::darkPalette());
    setAutoFillBackground(false);

    placeholder_ = new QWidget(this);
    placeholder_->setFixedSize(360, 130);
    auto* column = new QVBoxLayout(placeholder_);
    column->setSpacing(12);
    column->addStretch(1);
    auto* spinner = new QProgressBar(placeholder_);
    // An empty range turns the bar into a busy indicator with no percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(120, 6);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* text = new QLabel(QStringLiteral("Starting Vantaro…"), placeholder_);
    text->setForegroundRole(PanelStyle::secondaryRole);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);

    stack_ = new QStackedLayout(this);
    // Ties the view's size to the layout's size hint, so it follows the pages in the stack.
    stack_->setSizeConstraint(QLayout::SetFixedSize);
    stack_->addWidget(placeholder_);

    connect(&shared_.isReady, &ReadyFlag::changed, this, &VantaroControlsView::refresh);
    // The flag may have been set before the connection was made, in which case no signal would
    // follow.
    refresh();
}

void VantaroControlsView::refresh() {
    // `settings_` also records that the swap is done, so a repeated signal never reaches the
    // cleared placeholder.
    if (!shared_.isReady.isReady() || settings_)
        return;
    settings_ = new SettingsView(shared_.objects, this);
    stack_->addWidget(settings_);
    stack_->setCurrentWidget(settings_);
    // The placeholder's size must not hold the panel open wider or taller than the settings.
    stack_->removeWidget(placeholder_);
    // Taking a widget out of a layout does not delete it.
    placeholder_->deleteLater();
    placeholder_ = nullptr;
    if (isVisible())
        shared_.configureTrail();
}

void VantaroControlsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (settings_)
        shared_.configureTrail();
}

void VantaroControlsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Automatic background filling is off, so the window colour is painted here, beneath the child
    // widgets.
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

}  // namespace vantaro
