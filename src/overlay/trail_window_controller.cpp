// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "overlay/trail_window_controller.h"

#include "overlay/overlay_safety_monitor.h"
#include "platform/desktop_frame.h"
#include "platform/overlay_window.h"
#include "platform/screen_list.h"
#include "settings/app_state.h"

namespace vantaro {

// Funnels outside changes into two operations: a full rebuild when the screens change, and a
// visibility pass when the app state or the safety monitor changes. A rebuild ends with a
// visibility pass, so new windows get their look and their shown or hidden state at once. Running
// and showing are separate: hasStarted_ decides whether a newly built view runs, while
// overlaysShow() decides whether its window is visible.
TrailWindowController::TrailWindowController(AppState& state, OverlaySafetyMonitor& safetyMonitor,
                                             ScreenList& screens, OverlayWindowFactory& windows,
                                             const TrailViewServices& services, QObject* parent)
    : QObject(parent),
      state_(state),
      safetyMonitor_(safetyMonitor),
      screens_(screens),
      windows_(windows),
      services_(services) {
    // The callback captures this object, so the destructor has to detach it again.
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
                // Cleared before the rebuild, so a screen change signalled during it queues
                // another one. Three signals in a row cost one rebuild: the first queues it and
                // the other two return early.
                rebuildPending_ = false;
                rebuildOverlays();
            },
            Qt::QueuedConnection);
    });
}

TrailWindowController::~TrailWindowController() {
    // Detached before the teardown, so the monitor cannot call into a half-destroyed object. The
    // monitor must therefore still be alive here.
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
        // Banked before the view is destroyed, so the total of framesRun() does not drop on a
        // rebuild: 100 frames banked here and 5 run by a new view give 105.
        framesOfRemovedViews_ += overlay.trailView->framesRun();
    }
    overlays_.clear();
}

void TrailWindowController::rebuildOverlays() {
    tearDownOverlays();
    for (const ScreenInfo& screen : screens_.screens()) {
        const double ratio = screen.screen ? screen.screen->devicePixelRatio() : 1.0;
        // The window is created in device pixels: a 1920x1080 screen with ratio 2 asks for
        // 3840x2160 at the same top-left corner. A screen entry without a QScreen counts as ratio
        // 1.
        const DesktopFrame::ScreenScale scale{QRectF(screen.geometry), ratio};
        std::unique_ptr<OverlayWindow> window = windows_.create(scale.device().toRect());
        // A display that cannot show a transparent window gets no trail.
        if (!window)
            continue;
        auto view = std::make_unique<TrailView>(*window, screen.frame, ratio, screen.refreshRate,
                                                state_, services_);
        if (hasStarted_)
            view->start();
        // Overlay declares its window before its view, so the view, which was built on a reference
        // to the window, is destroyed first.
        overlays_.push_back(Overlay{std::move(window), std::move(view)});
    }
    updateVisibility();
}

bool TrailWindowController::overlaysShow() const {
    return state_.enabled() && !state_.overlayHidden() && !safetyMonitor_.isSuppressed();
}

void TrailWindowController::updateVisibility() {
    const bool show = overlaysShow();
    // Without a compositing manager transparent pixels would be black: solid, shaped windows.
    const TrailLook look = safetyMonitor_.isComposited() ? TrailLook::glowing : TrailLook::solid;
    for (const Overlay& overlay : overlays_) {
        // Set for hidden windows too and before show(), so a window does not appear with an
        // outdated look.
        overlay.trailView->setLook(look);
        if (show) {
            overlay.window->show();
        } else {
            overlay.window->hide();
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
