// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

namespace vantaro {

// How finely a glow is blurred, and how the glows of ribbon layers are made.
enum class BlurResolution {
    // At a resolution where the working radius stays at a few pixels; ribbon glows from
    // Gaussian stamps along the centre line.
    reduced,
    // The same resolution, with ribbon glows blurred from the layers' shapes every frame:
    // slower, for comparison.
    reducedBlurred,
    // Every device pixel, blurred from the shapes: much slower, for comparison.
    full,
};

}  // namespace vantaro
