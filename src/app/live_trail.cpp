// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/live_trail.h"

#include "platform/x11/x11_active_window_watcher.h"
#include "platform/x11/x11_display_link.h"
#include "platform/x11/x11_overlay_window.h"
#include "platform/x11/x11_pointer_motion_watcher.h"
#include "platform/x11/x11_pointer_query.h"

namespace vantaro {

// The header only forward-declares this type, which keeps the X11 pointer headers out of
// everything that includes it.
struct LiveTrail::X11Pointer {
    X11PointerQuery pointer;
    X11PointerMotionWatcher motion;
};

// Members are built in the header's declaration order, so the sources must stay declared above
// safetyMonitor_ and controller_, which dereference them here; random_ and screens_ are
// default-constructed in between. Destruction runs in reverse, so the controller goes before
// anything it was given.
LiveTrail::LiveTrail(AppState& state, CompositorMonitor& compositor, SessionWatcher& session)
    : x11Pointer_(std::make_unique<X11Pointer>()),
      displayLinks_(std::make_unique<X11DisplayLinkFactory>()),
      windows_(std::make_unique<X11OverlayWindowFactory>()),
      activeWindow_(std::make_unique<X11ActiveWindowWatcher>()),
      safetyMonitor_([this] { return activeWindow_->activeWindowClass(); },
                     // X11 has no secure-input query; password prompts are covered by the
                     // suppressing window classes.
                     [] { return false; }, *activeWindow_, session, compositor),
      controller_(
          state, safetyMonitor_, screens_, *windows_,
          TrailViewServices{x11Pointer_->pointer, x11Pointer_->motion, *displayLinks_, random_}) {}

// Defaulted here because the unique_ptr can delete X11Pointer only where that type is complete.
LiveTrail::~LiveTrail() = default;

}  // namespace vantaro
