// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "gestures/gesture_suspension.h"

#include <algorithm>
#include <utility>

#include "overlay/overlay_safety_monitor.h"
#include "platform/active_window_watcher.h"
#include "platform/keyboard_grab_probe.h"
#include "platform/session_watcher.h"

namespace vantaro {

// Reads the current state on each call and caches nothing: the session first, then the active
// window's class, and the keyboard grab only for actions. The watchers are held by reference, so
// they must outlive this object.
DesktopGestureSuspension::DesktopGestureSuspension(SessionWatcher& session,
                                                   ActiveWindowWatcher& activeWindow,
                                                   KeyboardGrabProbe& keyboard,
                                                   std::function<bool()> ownGrab)
    : session_(session),
      activeWindow_(activeWindow),
      keyboard_(keyboard),
      ownGrab_(std::move(ownGrab)) {}

bool DesktopGestureSuspension::suspendsStrokes() const {
    if (!session_.isActive())
        return true;
    const std::optional<std::string> frontmost = activeWindow_.activeWindowClass();
    const auto& prompts = OverlaySafetyMonitor::suppressingWindowClasses;
    // An unknown window class does not suspend; a known one must equal a listed class exactly.
    return frontmost && std::find(prompts.begin(), prompts.end(), *frontmost) != prompts.end();
}

bool DesktopGestureSuspension::suspendsActions() {
    // The probe is skipped when strokes are already suspended or the grab may be ours. An empty
    // ownGrab_ counts as no grab of our own.
    return suspendsStrokes() || (!(ownGrab_ && ownGrab_()) && keyboard_.keyboardGrabbedElsewhere());
}

}  // namespace vantaro
