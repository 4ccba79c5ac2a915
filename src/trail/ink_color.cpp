// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/ink_color.h"

#include <cmath>

namespace vantaro {

namespace {

// Limits a colour's luminance by decoding its sRGB channels to linear light, scaling all three by
// one factor and encoding them again.
double linearized(double x) {
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

double encoded(double x) {
    return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
}

}  // namespace

Rgba inkColor(const Rgba& color, double maxLuminance) {
    const double r = linearized(color.r);
    const double g = linearized(color.g);
    const double b = linearized(color.b);
    const double luminance = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    if (luminance <= maxLuminance) {
        return color;
    }
    // The same factor on each linear channel scales the luminance equally: 0.5 with a cap of 0.25
    // gives 0.5.
    const double scale = maxLuminance / luminance;
    return {encoded(r * scale), encoded(g * scale), encoded(b * scale), color.a};
}

}  // namespace vantaro
