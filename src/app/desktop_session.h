// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <functional>
#include <string>

namespace vantaro {

// The kind of desktop session the program runs in, which decides what serves the trail, the
// strokes and the actions: X11 (with any desktop, Plasma's X11 session too), Plasma Wayland
// (KWin, whose effect draws the trail and captures the strokes), another Wayland compositor
// (GNOME, sway...: no trail and no strokes), or no display at all.
struct DesktopSession {
    enum class Kind { x11, kwinWayland, otherWayland, noDisplay };

    // What the session's environment says, as the variables read.
    struct Environment {
        std::string sessionType;     // XDG_SESSION_TYPE
        std::string waylandDisplay;  // WAYLAND_DISPLAY
        std::string x11Display;      // DISPLAY
        std::string currentDesktop;  // XDG_CURRENT_DESKTOP
        std::string qtPlatform;      // QT_QPA_PLATFORM
    };

    // The display the program's windows go to, from the environment alone: Wayland where a
    // Wayland compositor runs the session (unless Qt is told to use another platform), else
    // X11 where there is an X display for Qt, else none.
    enum class Display { wayland, x11, none };
    static Display displayOf(const Environment& env);

    // `kwinOwnsItsName` (whether KWin owns org.kde.KWin on the session bus) is asked only on
    // Wayland.
    static DesktopSession detect(const Environment& env,
                                 const std::function<bool()>& kwinOwnsItsName);

    Kind kind = Kind::noDisplay;
    // The desktop's name for messages ("GNOME", "sway"), from XDG_CURRENT_DESKTOP; empty when
    // it does not say.
    std::string desktopName;
    // An X11 display is there: the session's own, or Xwayland's on a Wayland session.
    bool hasX11Display = false;

    // Why there is no trail and no letter gestures, and where they work; empty where they do
    // (X11, Plasma Wayland) or there is nothing to run on.
    std::string trailNotice() const;
};

}  // namespace vantaro
