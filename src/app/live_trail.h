// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <memory>

#include "overlay/overlay_safety_monitor.h"
#include "overlay/trail_window_controller.h"
#include "platform/compositor_monitor.h"
#include "platform/screen_list.h"
#include "platform/session_watcher.h"
#include "platform/x11/x11_active_window_watcher.h"
#include "platform/x11/x11_display_link.h"
#include "platform/x11/x11_overlay_window.h"
#include "platform/x11/x11_pointer_motion_watcher.h"
#include "platform/x11/x11_pointer_query.h"
#include "trail/spark.h"

namespace vantaro {

class AppState;

// The live trail on the X11 desktop: the system's pointer, refreshes, screens and active window,
// the safety monitor and the overlay controller, wired together. The compositor monitor and the
// session watcher are the program's shared ones. Construct it once `state` exists and call
// start() once the program is ready.
class LiveTrail {
public:
    LiveTrail(AppState& state, CompositorMonitor& compositor, SessionWatcher& session);

    void start() { controller_.start(); }
    TrailWindowController& controller() { return controller_; }

private:
    X11PointerQuery pointer_;
    X11PointerMotionWatcher motion_;
    X11DisplayLinkFactory displayLinks_;
    X11OverlayWindowFactory windows_;
    SecureSparkRandom random_;
    QtScreenList screens_;
    X11ActiveWindowWatcher activeWindow_;
    OverlaySafetyMonitor safetyMonitor_;
    TrailWindowController controller_;
};

}  // namespace vantaro
