// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <chrono>

namespace vantaro {

// Seconds on the monotonic clock: the time base of samples, frames, strokes and flashes.
inline double mediaTime() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace vantaro
