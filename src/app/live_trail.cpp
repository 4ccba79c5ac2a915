// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/live_trail.h"

#include "platform/qt_display_link.h"
#include "platform/x11/x11_active_window_watcher.h"
#include "platform/x11/x11_display_link.h"
#include "platform/x11/x11_overlay_window.h"
#include "platform/x11/x11_pointer_motion_watcher.h"
#include "platform/x11/x11_pointer_query.h"

namespace vantaro {

struct LiveTrail::X11Pointer {
    X11PointerQuery pointer;
    X11PointerMotionWatcher motion;
};

LiveTrail::LiveTrail(AppState& state, CompositorMonitor& compositor, SessionWatcher& session)
    : LiveTrail(state, compositor, session, std::make_unique<X11Pointer>(), nullptr, nullptr, {}) {}

LiveTrail::LiveTrail(AppState& state, CompositorMonitor& compositor, SessionWatcher& session,
                     PointerQuery& pointer, PointerMotionWatcher& motion,
                     QtOverlayWindow::LitPart litPart)
    : LiveTrail(state, compositor, session, nullptr, &pointer, &motion, std::move(litPart)) {}

LiveTrail::LiveTrail(AppState& state, CompositorMonitor& compositor, SessionWatcher& session,
                     std::unique_ptr<X11Pointer> x11Pointer, PointerQuery* pointer,
                     PointerMotionWatcher* motion, QtOverlayWindow::LitPart litPart)
    : x11Pointer_(std::move(x11Pointer)),
      displayLinks_(x11Pointer_ ? std::unique_ptr<DisplayLinkFactory>(
                                      std::make_unique<X11DisplayLinkFactory>())
                                : std::make_unique<QtDisplayLinkFactory>()),
      windows_(x11Pointer_ ? std::unique_ptr<OverlayWindowFactory>(
                                 std::make_unique<X11OverlayWindowFactory>())
                           : std::make_unique<QtOverlayWindowFactory>(std::move(litPart))),
      activeWindow_(x11Pointer_ ? std::unique_ptr<ActiveWindowWatcher>(
                                      std::make_unique<X11ActiveWindowWatcher>())
                                : std::make_unique<NullActiveWindowWatcher>()),
      safetyMonitor_([this] { return activeWindow_->activeWindowClass(); },
                     // X11 has no secure-input query; password prompts are covered by the
                     // suppressing window classes.
                     [] { return false; }, *activeWindow_, session, compositor),
      controller_(state, safetyMonitor_, screens_, *windows_,
                  TrailViewServices{x11Pointer_ ? x11Pointer_->pointer : *pointer,
                                    x11Pointer_ ? x11Pointer_->motion : *motion, *displayLinks_,
                                    random_}) {}

LiveTrail::~LiveTrail() = default;

}  // namespace vantaro
