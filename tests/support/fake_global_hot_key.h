// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <optional>

#include "platform/global_hot_key.h"

namespace vantaro {

// In-memory stand-in for tests: `available` decides whether a grab succeeds; `press` and
// `release` play the server's events while grabbed.
class FakeGlobalHotKey final : public GlobalHotKey {
    Q_OBJECT

public:
    using GlobalHotKey::GlobalHotKey;

    bool grab(HotKey key) override {
        ++grabCalls;
        if (!available)
            return false;
        grabbed = key;
        return true;
    }
    void ungrab() override { grabbed.reset(); }

    void press() {
        if (grabbed)
            emit pressed();
    }
    void release() {
        if (grabbed)
            emit released();
    }

    bool available = true;
    int grabCalls = 0;
    std::optional<HotKey> grabbed;
};

}  // namespace vantaro
