// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "platform/session_watcher.h"

namespace vantaro {

// In-memory stand-in for tests.
class FakeSessionWatcher final : public SessionWatcher {
    Q_OBJECT

public:
    using SessionWatcher::SessionWatcher;
    bool isActive() const override { return active_; }
    void setActive(bool active) {
        active_ = active;
        if (active) {
            emit becameActive();
        } else {
            emit resignedActive();
        }
    }

private:
    bool active_ = true;
};

}  // namespace vantaro
