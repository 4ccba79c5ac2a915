// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <optional>
#include <string>

namespace vantaro {

// The active (frontmost) window: the class part of its WM_CLASS and its process id.
class ActiveWindowWatcher : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // None when no window is active or it has no class.
    virtual std::optional<std::string> activeWindowClass() const = 0;
    // None when no window is active or it does not say.
    virtual std::optional<qint64> activeWindowPid() const = 0;

signals:
    // Another window became active (on the main thread).
    void activeWindowChanged();
};

// Where no window system tells which window is active: none ever is.
class NullActiveWindowWatcher final : public ActiveWindowWatcher {
    Q_OBJECT

public:
    using ActiveWindowWatcher::ActiveWindowWatcher;
    std::optional<std::string> activeWindowClass() const override { return std::nullopt; }
    std::optional<qint64> activeWindowPid() const override { return std::nullopt; }
};

}  // namespace vantaro
