// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

namespace vantaro {

// A colour as red, green, blue and alpha fractions from 0 to 1 (sRGB).
struct Rgba {
    double r = 1.0;
    double g = 1.0;
    double b = 1.0;
    double a = 1.0;

    friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
};

}  // namespace vantaro
