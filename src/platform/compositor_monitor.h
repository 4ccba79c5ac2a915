// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace vantaro {

// Whether a compositing manager runs. Without one, translucent overlays would paint their
// transparent pixels black over the whole screen, so they are drawn as shaped, solid windows.
class CompositorMonitor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual bool isRunning() const = 0;

signals:
    // The compositing manager started or stopped (on the main thread).
    void changed();
};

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

// Where no X11 compositing manager is to be watched: on a Wayland session the display server
// itself composites every window.
class NullCompositorMonitor final : public CompositorMonitor {
    Q_OBJECT

public:
    using CompositorMonitor::CompositorMonitor;
    bool isRunning() const override { return true; }
};

}  // namespace vantaro
