// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QCoreApplication>
#include <chrono>
#include <future>

namespace vantaro::testing {

// Runs `call` on another thread while this one keeps handling events, as a second process
// would talk to the program under test: a call that waits for an answer from an object of
// this thread then gets one.
template <typename F>
auto whileServing(F call) {
    auto result = std::async(std::launch::async, call);
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return result.get();
}

}  // namespace vantaro::testing
