// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/qt_display_link.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <cmath>

namespace vantaro {
namespace {

// Refreshes without an update request before the timer stands in.
constexpr double kLateRefreshes = 4;
// An update request that comes this soon after it was asked for awaited no frame callback.
constexpr qint64 kAtOnceNs = 2'000'000;

}  // namespace

QtDisplayLink::QtDisplayLink(QWindow* window, double refreshRate, Callback callback)
    : window_(window),
      period_(1.0 / (refreshRate > 0 ? refreshRate : 60.0)),
      callback_(std::move(callback)) {
    early_.setSingleShot(true);
    early_.setTimerType(Qt::PreciseTimer);
    connect(&early_, &QTimer::timeout, this, &QtDisplayLink::refresh);
    late_.setSingleShot(true);
    late_.setTimerType(Qt::PreciseTimer);
    late_.setInterval(int(std::lround(kLateRefreshes * period_ * 1000)));
    connect(&late_, &QTimer::timeout, this, &QtDisplayLink::refresh);
    if (window_)
        window_->installEventFilter(this);
}

QtDisplayLink::~QtDisplayLink() {
    if (window_)
        window_->removeEventFilter(this);
}

bool QtDisplayLink::start() {
    if (!window_)
        return false;
    if (!running_) {
        running_ = true;
        sinceLast_.invalidate();
        askForNext();
    }
    return true;
}

void QtDisplayLink::stop() {
    running_ = false;
    early_.stop();
    late_.stop();
}

bool QtDisplayLink::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || event->type() != QEvent::UpdateRequest || !running_)
        return false;
    late_.stop();
    // Delivered at once, the request awaited no frame callback: the refresh comes a period
    // after the last one.
    const double since = sinceLast_.isValid() ? sinceLast_.nsecsElapsed() / 1e9 : period_;
    if (asked_.nsecsElapsed() < kAtOnceNs && since < period_) {
        early_.start(int(std::lround((period_ - since) * 1000)));
    } else {
        refresh();
    }
    return true;
}

void QtDisplayLink::refresh() {
    early_.stop();
    late_.stop();
    if (!running_)
        return;
    sinceLast_.start();
    callback_(period_);
    if (running_)
        askForNext();
}

void QtDisplayLink::askForNext() {
    asked_.start();
    window_->requestUpdate();
    late_.start();
}

std::unique_ptr<DisplayLink> QtDisplayLinkFactory::create(unsigned long window, double refreshRate,
                                                          DisplayLink::Callback callback) {
    for (QWindow* w : QGuiApplication::allWindows()) {
        if (w->handle() && w->winId() == window)
            return std::make_unique<QtDisplayLink>(w, refreshRate, std::move(callback));
    }
    return nullptr;
}

}  // namespace vantaro
