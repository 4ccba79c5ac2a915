// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/live_trail.h"

namespace vantaro {

LiveTrail::LiveTrail(AppState& state, CompositorMonitor& compositor, SessionWatcher& session)
    : safetyMonitor_([this] { return activeWindow_.activeWindowClass(); },
                     // X11 has no secure-input query; password prompts are covered by the
                     // suppressing window classes.
                     [] { return false; }, activeWindow_, session, compositor),
      controller_(state, safetyMonitor_, screens_, windows_,
                  TrailViewServices{pointer_, motion_, displayLinks_, random_}) {}

}  // namespace vantaro
