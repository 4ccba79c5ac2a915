// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <functional>

namespace vantaro {

class ActiveWindowWatcher;
class KeyboardGrabProbe;
class SessionWatcher;

// When letters must be neither drawn nor acted on: input typed or drawn then is meant for
// something else (a screen locker, a password prompt) or for nobody (the session is locked or
// another user's).
class GestureSuspension {
public:
    virtual ~GestureSuspension() = default;
    // Checked on every sampling tick, so it must be cheap.
    virtual bool suspendsStrokes() const = 0;
    // Checked once before a recognised letter acts; it may ask the X server.
    virtual bool suspendsActions() = 0;
};

// Strokes stop while the session is locked or inactive and while an authentication prompt (one
// of the windows that also hide the overlays) is the active window; actions stop too while
// another client holds the keyboard grabbed, as X11 screen lockers do. `ownGrab` says when
// the grab may be our own: an open popup of this program (the panel) grabs the keyboard.
class DesktopGestureSuspension final : public GestureSuspension {
public:
    DesktopGestureSuspension(SessionWatcher& session, ActiveWindowWatcher& activeWindow,
                             KeyboardGrabProbe& keyboard, std::function<bool()> ownGrab);
    bool suspendsStrokes() const override;
    bool suspendsActions() override;

private:
    SessionWatcher& session_;
    ActiveWindowWatcher& activeWindow_;
    KeyboardGrabProbe& keyboard_;
    std::function<bool()> ownGrab_;
};

}  // namespace vantaro
