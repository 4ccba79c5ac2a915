// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/desktop_session.h"

#include <string_view>

namespace vantaro {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// XDG_CURRENT_DESKTOP lists names from the most specific ("ubuntu:GNOME"): the last one is
// the desktop a user knows; "X-" marks a name not registered with freedesktop.org.
std::string desktopNameOf(std::string_view list) {
    const std::size_t colon = list.rfind(':');
    std::string_view name = colon == std::string_view::npos ? list : list.substr(colon + 1);
    if (startsWith(name, "X-"))
        name.remove_prefix(2);
    return std::string(name);
}

}  // namespace

DesktopSession::Display DesktopSession::displayOf(const Environment& env) {
    // Qt's platform may be forced (QT_QPA_PLATFORM=xcb, or a fallback list); anything but
    // Wayland or X11 first (offscreen, vnc...) has no desktop to work on.
    const std::string_view platform = env.qtPlatform;
    const bool qtOnWayland = platform.empty() || startsWith(platform, "wayland");
    const bool qtOnX11 = platform.empty() || startsWith(platform, "xcb");
    if (!env.waylandDisplay.empty() && env.sessionType != "x11" && qtOnWayland)
        return Display::wayland;
    if (!env.x11Display.empty() && qtOnX11)
        return Display::x11;
    return Display::none;
}

DesktopSession DesktopSession::detect(const Environment& env,
                                      const std::function<bool()>& kwinOwnsItsName) {
    DesktopSession session;
    session.desktopName = desktopNameOf(env.currentDesktop);
    session.hasX11Display = !env.x11Display.empty();
    switch (displayOf(env)) {
        case Display::wayland:
            session.kind = kwinOwnsItsName() ? Kind::kwinWayland : Kind::otherWayland;
            break;
        case Display::x11:
            session.kind = Kind::x11;
            break;
        case Display::none:
            session.kind = Kind::noDisplay;
            session.hasX11Display = false;
            break;
    }
    return session;
}

std::string DesktopSession::trailNotice() const {
    if (kind != Kind::otherWayland)
        return {};
    const std::string desktop = desktopName.empty() ? "This Wayland desktop" : desktopName;
    return desktop +
           " does not let programs draw over other windows or follow the pointer, so there is "
           "no trail and no letter gestures here. They work on Plasma, with the KWin effect "
           "that comes with Vantaro, and in an X11 session.";
}

}  // namespace vantaro
