// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <optional>

#include "platform/global_hot_key.h"

namespace vantaro {

// In-memory stand-in for tests: `available` decides whether a grab succeeds (and
// `unavailableAs` why not); `press` and `release` play the server's events while grabbed.
class FakeGlobalHotKey final : public GlobalHotKey {
    Q_OBJECT

public:
    using GlobalHotKey::GlobalHotKey;

    bool grab(HotKey key) override {
        ++grabCalls;
        setLastFailure(available ? Failure::none : unavailableAs);
        if (!available)
            return false;
        grabbed = key;
        return true;
    }
    void ungrab() override { grabbed.reset(); }

    // The keyboard map changes: a grab held is taken again as `available` now says.
    void changeKeyboardMap() {
        if (grabbed) {
            const HotKey key = *grabbed;
            ungrab();
            grab(key);
        }
        emit keyboardMapChanged();
    }

    // The user binds the action to another key in the desktop's settings.
    void rebindFromDesktop(std::optional<HotKey> key) {
        grabbed = key;
        emit reboundByDesktop(key);
    }

    void press() {
        if (grabbed)
            emit pressed();
    }
    void release() {
        if (grabbed)
            emit released();
    }

    bool available = true;
    // Why a grab fails while not available.
    Failure unavailableAs = Failure::taken;
    int grabCalls = 0;
    std::optional<HotKey> grabbed;
};

}  // namespace vantaro
