// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "overlay/overlay_safety_monitor.h"

#include <algorithm>

#include "platform/active_window_watcher.h"
#include "platform/compositor_monitor.h"
#include "platform/session_watcher.h"

namespace vantaro {

// Combines session state, secure input, the active window's class and the compositor into two
// flags, and reports when either changes. Signals and a 100 ms timer all lead to refresh(), which
// recomputes both flags from scratch. The first refresh runs before a callback can be set, so the
// owner must read the initial flags itself. Both function arguments must be callable, since
// refresh() calls them unchecked.
OverlaySafetyMonitor::OverlaySafetyMonitor(FrontmostBundleID frontmostBundleID,
                                           SecureInputEnabled secureInputEnabled,
                                           ActiveWindowWatcher& activation, SessionWatcher& session,
                                           CompositorMonitor& compositor, QObject* parent)
    : QObject(parent),
      frontmostBundleID_(std::move(frontmostBundleID)),
      secureInputEnabled_(std::move(secureInputEnabled)),
      compositor_(compositor),
      sessionIsActive_(session.isActive()) {
    refresh();
    connect(&activation, &ActiveWindowWatcher::activeWindowChanged, this,
            &OverlaySafetyMonitor::refresh);
    connect(&session, &SessionWatcher::resignedActive, this, [this] {
        sessionIsActive_ = false;
        refresh();
    });
    connect(&session, &SessionWatcher::becameActive, this, [this] {
        sessionIsActive_ = true;
        refresh();
    });
    connect(&compositor, &CompositorMonitor::changed, this, &OverlaySafetyMonitor::refresh);
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &OverlaySafetyMonitor::refresh);
    timer_.start();
}

void OverlaySafetyMonitor::refresh() {
    // Starts from hidden, so an inactive session or secure input suppresses without the window
    // class being asked for.
    bool suppressed = true;
    if (sessionIsActive_ && !secureInputEnabled_()) {
        const std::optional<std::string> frontmost = frontmostBundleID_();
        // With no known frontmost window the overlays stay visible.
        suppressed =
            frontmost && std::find(suppressingWindowClasses.begin(), suppressingWindowClasses.end(),
                                   *frontmost) != suppressingWindowClasses.end();
    }
    const bool composited = compositor_.isRunning();
    // The timer brings refresh() here about ten times a second, so unchanged values must end
    // quietly.
    if (suppressed == isSuppressed_ && composited == isComposited_)
        return;
    // Both flags are stored before the callback runs, so it reads a consistent new pair.
    isSuppressed_ = suppressed;
    isComposited_ = composited;
    if (onChange_)
        onChange_();
}

}  // namespace vantaro
