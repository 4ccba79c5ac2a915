#pragma once

#include <cstdint>

namespace vantaro {

// A Gaussian-looking blur of 8-bit alpha values: three box passes along each axis. Three boxes
// of radius r approximate a Gaussian of standard deviation sqrt(r (r + 1)).
namespace Blur {

// The box radius whose three passes come closest to a Gaussian of `sigma` pixels.
int boxRadius(double sigma);

// Blurs `width` x `height` alpha values (rows `stride` bytes apart) in place; values beyond the
// edges count as 0.
void blurAlpha(std::uint8_t* alpha, int width, int height, int stride, int radius);

}  // namespace Blur
}  // namespace vantaro
