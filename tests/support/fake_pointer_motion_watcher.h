// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QMetaMethod>

#include "platform/pointer_motion_watcher.h"

namespace vantaro {

// In-memory stand-in for tests.
class FakePointerMotionWatcher final : public PointerMotionWatcher {
    Q_OBJECT

public:
    using PointerMotionWatcher::PointerMotionWatcher;
    void simulateMotion() { emit moved(); }
    bool isListenedTo() const {
        return isSignalConnected(QMetaMethod::fromSignal(&PointerMotionWatcher::moved));
    }
};

}  // namespace vantaro
