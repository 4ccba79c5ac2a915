// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "platform/compositor_monitor.h"

namespace vantaro {

// In-memory stand-in for tests.
class FakeCompositorMonitor final : public CompositorMonitor {
    Q_OBJECT

public:
    using CompositorMonitor::CompositorMonitor;
    bool isRunning() const override { return running_; }
    void setRunning(bool running) {
        running_ = running;
        emit changed();
    }

private:
    bool running_ = true;
};

}  // namespace vantaro
