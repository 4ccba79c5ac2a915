// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <string>

#include "common/point.h"

namespace vantaro {

// A recognised letter to flash where the stroke ended. Trail views draw it for 0.7 s after
// `startedAt`; nobody clears it, a newer flash replaces it.
struct GestureFlash {
    std::string letter;
    Point screenPoint;       // global coordinates, y up
    double startedAt = 0.0;  // seconds on the monotonic clock

    friend bool operator==(const GestureFlash&, const GestureFlash&) = default;
};

}  // namespace vantaro
