// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "common/point.h"

namespace vantaro {

// A point of a ribbon layer's centre line: where it is (logical coordinates), its opacity
// (0 ... 1) and the ribbon's width there (logical units).
struct SpinePoint {
    Point at;
    double opacity = 0;
    double width = 0;
};

}  // namespace vantaro
