// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "platform/active_window_watcher.h"

namespace vantaro {

// In-memory stand-in for tests.
class FakeActiveWindowWatcher final : public ActiveWindowWatcher {
    Q_OBJECT

public:
    using ActiveWindowWatcher::ActiveWindowWatcher;
    std::optional<std::string> activeWindowClass() const override { return windowClass_; }
    std::optional<qint64> activeWindowPid() const override { return pid_; }
    // Replaces both values together: leaving out `pid` clears the earlier one rather than keeping
    // it.
    void activate(std::optional<std::string> windowClass, std::optional<qint64> pid = {}) {
        windowClass_ = std::move(windowClass);
        pid_ = pid;
        // Comes after both assignments, so a directly connected slot reads the new values;
        // repeating the same values signals again.
        emit activeWindowChanged();
    }

private:
    // Empty until the first activate(), and again after one given nullopt.
    std::optional<std::string> windowClass_;
    std::optional<qint64> pid_;
};

}  // namespace vantaro
