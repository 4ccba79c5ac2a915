// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <memory>

#include "app/running_trail.h"
#include "overlay/overlay_safety_monitor.h"
#include "overlay/trail_window_controller.h"
#include "platform/active_window_watcher.h"
#include "platform/compositor_monitor.h"
#include "platform/display_link.h"
#include "platform/overlay_window.h"
#include "platform/screen_list.h"
#include "platform/session_watcher.h"
#include "trail/spark.h"

namespace vantaro {

class AppState;

// The live trail: the pointer, refreshes, screens and active window, the safety monitor and the
// overlay controller, wired together. The compositor monitor and the session watcher are the
// program's shared ones. Construct it once `state` exists and call start() once the program is
// ready.
class LiveTrail final : public RunningTrail {
public:
    // On the X11 desktop: the X server's pointer, refreshes, windows and active window.
    LiveTrail(AppState& state, CompositorMonitor& compositor, SessionWatcher& session);
    ~LiveTrail() override;

    void start() override { controller_.start(); }
    TrailWindowController& controller() { return controller_; }

private:
    struct X11Pointer;

    std::unique_ptr<X11Pointer> x11Pointer_;
    std::unique_ptr<DisplayLinkFactory> displayLinks_;
    std::unique_ptr<OverlayWindowFactory> windows_;
    std::unique_ptr<ActiveWindowWatcher> activeWindow_;
    SecureSparkRandom random_;
    QtScreenList screens_;
    OverlaySafetyMonitor safetyMonitor_;
    TrailWindowController controller_;
};

}  // namespace vantaro
