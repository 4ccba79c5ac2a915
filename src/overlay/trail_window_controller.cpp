// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "overlay/trail_window_controller.h"

#include "overlay/overlay_safety_monitor.h"
#include "overlay/trail_overlay_panel.h"
#include "platform/screen_list.h"
#include "settings/app_state.h"

namespace vantaro {

TrailWindowController::TrailWindowController(AppState& state, OverlaySafetyMonitor& safetyMonitor,
                                             ScreenList& screens, const TrailViewServices& services,
                                             QObject* parent)
    : QObject(parent),
      state_(state),
      safetyMonitor_(safetyMonitor),
      screens_(screens),
      services_(services) {
    safetyMonitor_.setOnChange([this] { updateVisibility(); });
    rebuildOverlays();
    connect(&state_, &AppState::changed, this, &TrailWindowController::updateVisibility);
    // Several screen signals arrive together; one rebuild serves them all.
    connect(&screens_, &ScreenList::changed, this, [this] {
        if (rebuildPending_)
            return;
        rebuildPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                rebuildPending_ = false;
                rebuildOverlays();
            },
            Qt::QueuedConnection);
    });
}

TrailWindowController::~TrailWindowController() {
    safetyMonitor_.setOnChange({});
    tearDownOverlays();
}

void TrailWindowController::start() {
    hasStarted_ = true;
    for (const Overlay& overlay : overlays_)
        overlay.trailView->start();
}

void TrailWindowController::stop() {
    hasStarted_ = false;
    tearDownOverlays();
}

void TrailWindowController::tearDownOverlays() {
    for (Overlay& overlay : overlays_) {
        overlay.trailView->stop();
        overlay.window->hide();
        framesOfRemovedViews_ += overlay.trailView->framesRun();
    }
    overlays_.clear();
}

void TrailWindowController::rebuildOverlays() {
    tearDownOverlays();
    for (const ScreenInfo& screen : screens_.screens()) {
        const QRectF f = screen.frame;
        auto* view = new TrailView(QRectF(0, 0, f.width(), f.height()), f, screen.refreshRate,
                                   state_, services_);
        auto window = std::make_unique<TrailOverlayPanel>(screen.geometry, screen.screen);
        window->setContentView(view);
        if (hasStarted_)
            view->start();
        overlays_.push_back(Overlay{std::move(window), view});
    }
    updateVisibility();
}

void TrailWindowController::updateVisibility() {
    // Without a compositing manager the translucent overlays would paint black: hidden too.
    const bool hidden = !state_.enabled() || state_.overlayHidden() ||
                        safetyMonitor_.isSuppressed() || !safetyMonitor_.isComposited();
    for (const Overlay& overlay : overlays_) {
        if (hidden) {
            overlay.window->hide();
        } else if (!overlay.window->isVisible()) {
            overlay.window->show();
        }
    }
}

std::int64_t TrailWindowController::framesRun() const {
    std::int64_t frames = framesOfRemovedViews_;
    for (const Overlay& overlay : overlays_)
        frames += overlay.trailView->framesRun();
    return frames;
}

int TrailWindowController::runningTrailViews() const {
    int running = 0;
    for (const Overlay& overlay : overlays_)
        running += overlay.trailView->displayLinkIsRunning() ? 1 : 0;
    return running;
}

}  // namespace vantaro
