// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "platform/compositor_monitor.h"

namespace vantaro {

// Watches who owns _NET_WM_CM_S<screen> (the compositing manager's selection) with XFixes
// selection notifications on a connection of its own.
class X11CompositorMonitor final : public CompositorMonitor {
    Q_OBJECT

public:
    // An empty display name means $DISPLAY.
    explicit X11CompositorMonitor(const QString& displayName = {}, QObject* parent = nullptr);
    ~X11CompositorMonitor() override;

    // The last known answer, after taking in any notification already received.
    bool isRunning() const override;

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace vantaro
