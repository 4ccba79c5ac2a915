// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "platform/login_item.h"

namespace vantaro {

// In-memory stand-in for tests: a settable status and failures, and counted calls.
class FakeLoginItem final : public LoginItem {
public:
    Status status() override { return currentStatus; }
    std::optional<QString> registerItem() override {
        ++registerCalls;
        if (!failure)
            currentStatus = Status::enabled;
        return failure;
    }
    std::optional<QString> unregisterItem() override {
        ++unregisterCalls;
        if (!failure)
            currentStatus = Status::notRegistered;
        return failure;
    }

    Status currentStatus = Status::notRegistered;
    std::optional<QString> failure;  // what every register or unregister call fails with
    int registerCalls = 0;
    int unregisterCalls = 0;
};

}  // namespace vantaro
