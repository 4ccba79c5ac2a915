// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <chrono>
#include <functional>

#include "platform/system_commands.h"

namespace vantaro {

// The lock-screen action on Plasma Wayland: org.freedesktop.ScreenSaver's Lock, which KWin's
// screen locker serves there, first. It counts only once the screen saver says it is active
// (GetActive, or ActiveChanged within `lockConfirmation`), as logind cannot say on a session it
// does not know; without an answer within `timeout`, an error or no confirmation, `fallback`
// locks instead (and reports when nothing could). Muting is `fallback`'s.
class ScreenSaverSystemCommands final : public QObject, public SystemCommands {
    Q_OBJECT

public:
    static constexpr char service[] = "org.freedesktop.ScreenSaver";
    static constexpr char path[] = "/ScreenSaver";

    ScreenSaverSystemCommands(
        QDBusConnection bus, SystemCommands& fallback,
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
    QDBusMessage method(const QString& name) const;

    QDBusConnection bus_;
    SystemCommands& fallback_;
    std::chrono::milliseconds lockConfirmation_;
    std::chrono::milliseconds timeout_;
};

}  // namespace vantaro
