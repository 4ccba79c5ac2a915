// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <QSize>
#include <QString>
#include <map>

namespace vantaro {

// The size in pixels of the mode each of Mutter's monitors shows now, by its connector (the name
// of its Wayland output and Qt's screen), as org.gnome.Mutter.DisplayConfig says.
class MutterOutputModes {
public:
    // Empty where Mutter does not answer within a second (not GNOME).
    static std::map<QString, QSize> read(const QDBusConnection& bus);
};

}  // namespace vantaro
