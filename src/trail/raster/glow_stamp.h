// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <vector>

#include "trail/raster/row_spans.h"

namespace vantaro {

// A round Gaussian of one standard deviation, sampled on a pixel grid once for each of
// kPhases x kPhases sub-pixel positions and normalised so that each sampling sums to 1. Placed
// densely along a line with the line's mass per step, copies add up to the line blurred by the
// Gaussian: a glow drawn from a picture made once instead of a blur every frame.
class GlowStamp {
public:
    static constexpr int kPhases = 8;

    explicit GlowStamp(double sigma);

    // The stamp of this standard deviation (pixels, at most 64), made on first use and kept (a
    // few of the most recent per thread).
    static const GlowStamp& of(double sigma);

    double sigma() const { return sigma_; }
    // Pixels the stamp reaches on each side of its centre pixel.
    int radius() const { return radius_; }

    // Adds `mass` x the Gaussian centred at (x, y) into a width x height grid of values (rows
    // without gaps). Pixel (i, j) has its centre at (i + 0.5, j + 0.5); the centre is placed to
    // the nearest 1 / kPhases of a pixel. Parts beyond the grid are left out. The pixels written
    // to are marked in `touched`, a RowSpans of the same grid.
    void add(float* grid, int width, int height, double x, double y, float mass,
             RowSpans& touched) const;

private:
    double sigma_;
    int radius_;
    int side_;
    // Weights per row: side_ and three zeros, so that a row can be added four at a time.
    int rowLength_;
    std::vector<float> weights_;  // side_ rows per phase, phases row by row
};

}  // namespace vantaro
