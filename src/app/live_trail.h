// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <memory>

#include "overlay/overlay_safety_monitor.h"
#include "overlay/trail_window_controller.h"
#include "platform/active_window_watcher.h"
#include "platform/compositor_monitor.h"
#include "platform/display_link.h"
#include "platform/overlay_window.h"
#include "platform/qt_overlay_window.h"
#include "platform/screen_list.h"
#include "platform/session_watcher.h"
#include "trail/spark.h"

namespace vantaro {

class AppState;
class PointerMotionWatcher;
class PointerQuery;

// The live trail: the pointer, refreshes, screens and active window, the safety monitor and the
// overlay controller, wired together. The compositor monitor and the session watcher are the
// program's shared ones. Construct it once `state` exists and call start() once the program is
// ready.
class LiveTrail {
public:
    // On the X11 desktop: the X server's pointer, refreshes, windows and active window.
    LiveTrail(AppState& state, CompositorMonitor& compositor, SessionWatcher& session);
    // Where the compositor places the program's windows (GNOME Shell, through its extension):
    // `pointer` and `motion`, which outlive the trail, with Qt's windows and their refreshes;
    // `litPart` tells the compositor which part of a window may show lit pixels.
    LiveTrail(AppState& state, CompositorMonitor& compositor, SessionWatcher& session,
              PointerQuery& pointer, PointerMotionWatcher& motion,
              QtOverlayWindow::LitPart litPart);
    ~LiveTrail();

    void start() { controller_.start(); }
    TrailWindowController& controller() { return controller_; }

private:
    struct X11Pointer;

    LiveTrail(AppState& state, CompositorMonitor& compositor, SessionWatcher& session,
              std::unique_ptr<X11Pointer> x11Pointer, PointerQuery* pointer,
              PointerMotionWatcher* motion, QtOverlayWindow::LitPart litPart);

    std::unique_ptr<X11Pointer> x11Pointer_;  // on X11 only
    std::unique_ptr<DisplayLinkFactory> displayLinks_;
    std::unique_ptr<OverlayWindowFactory> windows_;
    std::unique_ptr<ActiveWindowWatcher> activeWindow_;
    SecureSparkRandom random_;
    QtScreenList screens_;
    OverlaySafetyMonitor safetyMonitor_;
    TrailWindowController controller_;
};

}  // namespace vantaro
