// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <QSize>
#include <QString>
#include <map>

namespace vantaro {

// What Mutter says of its monitors (org.gnome.Mutter.DisplayConfig on the session bus).
class MutterDisplayConfig {
public:
    struct State {
        // The size in pixels of the mode each monitor shows now, by its connector (the name of
        // its Wayland output and Qt's screen).
        std::map<QString, QSize> modes;
        // Whether the layout is logical (monitors placed in points, the Shell's stage in them;
        // Mutter's "scale-monitor-framebuffer") rather than physical (in pixels, the default).
        bool logicalLayout = false;
    };

    // Nothing where Mutter does not answer within a second (not GNOME).
    static State read(const QDBusConnection& bus);
    // As read from the session bus when Qt's screens were last added, removed or changed.
    static const State& current();
};

}  // namespace vantaro
