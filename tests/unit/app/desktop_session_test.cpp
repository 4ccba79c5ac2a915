// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/desktop_session.h"

#include <gtest/gtest.h>

#include <string>

namespace vantaro {
namespace {

using Kind = DesktopSession::Kind;

TEST(DesktopSessionTest, TheEnvironmentAndKWinOnTheBusDecideTheKind) {
    // The five strings of env are, in order, the session type, the Wayland socket, the X11
    // display, the desktop name and the platform Qt was told to use. hasX11Display is expected
    // separately from kind, since Xwayland gives a Wayland session an X11 display too.
    struct Case {
        const char* what;
        DesktopSession::Environment env;
        bool kwinOnBus;
        Kind kind;
        std::string desktopName;
        bool hasX11Display;
    };
    // Desktop names are expected in a short form: "ubuntu:GNOME" gives "GNOME" and "X-Cinnamon"
    // gives "Cinnamon". A set display is not enough for hasX11Display: with ":0" but Qt drawing
    // offscreen, the row expects false and noDisplay.
    const Case cases[] = {
        {"X11 desktop", {"x11", "", ":0", "XFCE", ""}, false, Kind::x11, "XFCE", true},
        {"Plasma X11: KWin on the bus changes nothing",
         {"x11", "", ":0", "KDE", ""},
         true,
         Kind::x11,
         "KDE",
         true},
        {"X11 without a session type", {"", "", ":1", "", ""}, false, Kind::x11, "", true},
        {"X11 session with a nested Wayland compositor's socket",
         {"x11", "wayland-1", ":0", "", ""},
         true,
         Kind::x11,
         "",
         true},
        {"Plasma Wayland with Xwayland",
         {"wayland", "wayland-0", ":1", "KDE", ""},
         true,
         Kind::kwinWayland,
         "KDE",
         true},
        {"Plasma Wayland without Xwayland",
         {"wayland", "wayland-0", "", "KDE", ""},
         true,
         Kind::kwinWayland,
         "KDE",
         false},
        {"GNOME with Xwayland",
         {"wayland", "wayland-0", ":0", "ubuntu:GNOME", ""},
         false,
         Kind::otherWayland,
         "GNOME",
         true},
        {"GNOME without Xwayland",
         {"wayland", "wayland-0", "", "GNOME", ""},
         false,
         Kind::otherWayland,
         "GNOME",
         false},
        {"sway started from a console",
         {"tty", "wayland-1", "", "sway", ""},
         false,
         Kind::otherWayland,
         "sway",
         false},
        {"an unregistered desktop name",
         {"wayland", "wayland-0", "", "X-Cinnamon", ""},
         false,
         Kind::otherWayland,
         "Cinnamon",
         false},
        {"Qt told to use Wayland",
         {"wayland", "wayland-0", "", "KDE", "wayland"},
         true,
         Kind::kwinWayland,
         "KDE",
         false},
        {"Qt told to use X11 on Wayland: Xwayland",
         {"wayland", "wayland-0", ":0", "KDE", "xcb"},
         true,
         Kind::x11,
         "KDE",
         true},
        {"Qt told to use X11 on Wayland without Xwayland",
         {"wayland", "wayland-0", "", "GNOME", "xcb"},
         false,
         Kind::noDisplay,
         "GNOME",
         false},
        {"Qt told to draw offscreen",
         {"x11", "", ":0", "", "offscreen"},
         false,
         Kind::noDisplay,
         "",
         false},
        {"a Wayland session type without a socket",
         {"wayland", "", "", "GNOME", ""},
         false,
         Kind::noDisplay,
         "GNOME",
         false},
        {"nothing at all", {}, false, Kind::noDisplay, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool asked = false;
        // The bus question is passed as a callable, so detect() can decide without asking it; the
        // flag records whether it did.
        const DesktopSession session = DesktopSession::detect(c.env, [&] {
            asked = true;
            return c.kwinOnBus;
        });
        EXPECT_EQ(session.kind, c.kind);
        EXPECT_EQ(session.desktopName, c.desktopName);
        EXPECT_EQ(session.hasX11Display, c.hasX11Display);
        // The bus is asked only where KWin could be the display server.
        EXPECT_EQ(asked, DesktopSession::displayOf(c.env) == DesktopSession::Display::wayland);
        // Comparing the two conditions checks both directions: no row may have a display and still
        // end as noDisplay, or lack one and get another kind.
        EXPECT_EQ(c.kind == Kind::noDisplay,
                  DesktopSession::displayOf(c.env) == DesktopSession::Display::none);
    }
}

TEST(DesktopSessionTest, OnlyAnotherWaylandDesktopSaysWhereTheTrailWorks) {
    // The same name is given to the other three kinds, so an empty notice can only come from the
    // kind and not from a missing name.
    for (const Kind kind : {Kind::x11, Kind::kwinWayland, Kind::noDisplay}) {
        EXPECT_EQ((DesktopSession{kind, "GNOME", true}.trailNotice()), "");
    }
    const std::string gnome = DesktopSession{Kind::otherWayland, "GNOME", false}.trailNotice();
    // rfind with position 0 can match only at the very start, so this checks that the notice
    // begins with the desktop's name.
    EXPECT_EQ(gnome.rfind("GNOME does not let programs", 0), 0u) << gnome;
    for (const char* named : {"Plasma", "KWin effect", "X11 session"})
        EXPECT_NE(gnome.find(named), std::string::npos) << named;
    // Without a name the sentence needs another subject; otherwise it would begin with a gap.
    const std::string unnamed = DesktopSession{Kind::otherWayland, "", false}.trailNotice();
    EXPECT_EQ(unnamed.rfind("This Wayland desktop does not", 0), 0u) << unnamed;
}

}  // namespace
}  // namespace vantaro
