// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <chrono>
#include <functional>

namespace vantaro {

// Waits for a screen lock to be confirmed: whichever comes first, confirm() or the deadline,
// decides once, and the object then goes. Connections and calls made with it as their context
// go with it.
class LockConfirmation final : public QObject {
    Q_OBJECT

public:
    // `then` is told whether the screen was seen locked in time.
    static LockConfirmation* start(QObject* parent, std::chrono::milliseconds deadline,
                                   std::function<void(bool locked)> then);

    void confirm() { decide(true); }

private:
    LockConfirmation(QObject* parent, std::function<void(bool locked)> then);
    void decide(bool locked);

    std::function<void(bool locked)> then_;
    bool decided_ = false;
};

}  // namespace vantaro
