// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>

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

// Where no X11 compositing manager is to be watched: on a Wayland session the display server
// itself composites every window.
class NullCompositorMonitor final : public CompositorMonitor {
    Q_OBJECT

public:
    using CompositorMonitor::CompositorMonitor;
    bool isRunning() const override { return true; }
};

}  // namespace vantaro
