// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <chrono>
#include <functional>

#include "platform/bus_object.h"
#include "platform/system_commands.h"

namespace vantaro {

// The lock-screen action where the desktop's own screen locker serves a screen saver interface
// on the session bus (org.freedesktop.ScreenSaver from KWin's locker on Plasma Wayland;
// org.gnome.ScreenSaver, a service the bus starts on demand that hands on to GNOME Shell): its
// Lock first, starting the service where the bus does so. It counts only once the screen saver
// says it is active (GetActive, or ActiveChanged within `lockConfirmation`), as logind cannot
// say on a session it does not know; without an answer within `timeout`, an error or no
// confirmation, `fallback` locks instead (and reports when nothing could). Muting is
// `fallback`'s.
class ScreenSaverSystemCommands final : public QObject, public SystemCommands {
    Q_OBJECT

public:
    static constexpr BusObject freedesktop{"org.freedesktop.ScreenSaver", "/ScreenSaver",
                                           "org.freedesktop.ScreenSaver"};
    static constexpr BusObject gnome{"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver",
                                     "org.gnome.ScreenSaver"};

    ScreenSaverSystemCommands(
        QDBusConnection bus, BusObject screenSaver, SystemCommands& fallback,
        std::chrono::milliseconds lockConfirmation = ProcessSystemCommands::lockConfirmationTime,
        std::chrono::milliseconds timeout = ProcessSystemCommands::answerTime,
        QObject* parent = nullptr);

    void toggleMute() override;
    void lockScreen() override;

signals:
    // The screen saver said it became active.
    void activated();

private Q_SLOTS:
    void followActive(bool active);

private:
    void confirmLock();

    QDBusConnection bus_;
    BusObject screenSaver_;
    SystemCommands& fallback_;
    std::chrono::milliseconds lockConfirmation_;
    std::chrono::milliseconds timeout_;
};

}  // namespace vantaro
