// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "platform/active_window_watcher.h"

namespace vantaro {

// Follows the EWMH _NET_ACTIVE_WINDOW property of the root window (PropertyNotify on a
// connection of its own) and reads the new window's WM_CLASS and _NET_WM_PID once per change.
class X11ActiveWindowWatcher final : public ActiveWindowWatcher {
    Q_OBJECT

public:
    // An empty display name means $DISPLAY.
    explicit X11ActiveWindowWatcher(const QString& displayName = {}, QObject* parent = nullptr);
    ~X11ActiveWindowWatcher() override;

    std::optional<std::string> activeWindowClass() const override;
    std::optional<qint64> activeWindowPid() const override;

private:
    struct Connection;
    void readActiveWindow();
    std::unique_ptr<Connection> connection_;
};

}  // namespace vantaro
