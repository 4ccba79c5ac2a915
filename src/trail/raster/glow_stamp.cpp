// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/glow_stamp.h"

#include <algorithm>
#include <cmath>
#include <memory>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace vantaro {

GlowStamp::GlowStamp(double sigma)
    : sigma_(std::max(sigma, 1.0 / 16)),
      radius_(static_cast<int>(std::ceil(3.0 * sigma_ + 0.5))),
      side_(2 * radius_ + 1),
      rowLength_(side_ + 3) {
    const size_t perPhase = static_cast<size_t>(side_) * static_cast<size_t>(rowLength_);
    weights_.resize(perPhase * kPhases * kPhases, 0.0f);
    const double twoVariance = 2.0 * sigma_ * sigma_;
    for (int py = 0; py < kPhases; ++py) {
        for (int px = 0; px < kPhases; ++px) {
            // The centre lies px / kPhases to the right of the centre pixel's centre.
            auto axis = [&](int phase, std::vector<double>& values) {
                const double offset = static_cast<double>(phase) / kPhases;
                for (int i = 0; i < side_; ++i) {
                    const double d = i - radius_ - offset;
                    values[static_cast<size_t>(i)] = std::exp(-d * d / twoVariance);
                }
            };
            std::vector<double> xs(static_cast<size_t>(side_)), ys(static_cast<size_t>(side_));
            axis(px, xs);
            axis(py, ys);
            double sum = 0;
            for (double a : xs) {
                for (double b : ys) {
                    sum += a * b;
                }
            }
            float* out = weights_.data() + perPhase * static_cast<size_t>(py * kPhases + px);
            for (int j = 0; j < side_; ++j) {
                for (int i = 0; i < side_; ++i) {
                    out[j * rowLength_ + i] = static_cast<float>(xs[static_cast<size_t>(i)] *
                                                                 ys[static_cast<size_t>(j)] / sum);
                }
            }
        }
    }
}

const GlowStamp& GlowStamp::of(double sigma) {
    // A style uses a handful of glow sizes; stamps are told apart to 1/64 of a pixel.
    constexpr size_t kKept = 8;
    thread_local std::vector<std::unique_ptr<GlowStamp>> kept;
    // Spreads beyond a few dozen pixels are not glows of this renderer; they are capped.
    const double key =
        std::isfinite(sigma) ? std::clamp(std::round(sigma * 64.0) / 64.0, 1.0 / 16, 64.0) : 1.0;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i]->sigma() == key) {
            std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(i),
                        kept.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return *kept.front();
        }
    }
    if (kept.size() == kKept) {
        kept.pop_back();
    }
    kept.insert(kept.begin(), std::make_unique<GlowStamp>(key));
    return *kept.front();
}

void GlowStamp::add(float* grid, int width, int height, double x, double y, float mass,
                    RowSpans& touched) const {
    if (!(mass > 0) || !std::isfinite(x) || !std::isfinite(y)) {
        return;
    }
    // The centre pixel and the phase of the centre within it.
    const double fx = std::floor((x - 0.5) * kPhases + 0.5) / kPhases;
    const double fy = std::floor((y - 0.5) * kPhases + 0.5) / kPhases;
    const double cx = std::floor(fx), cy = std::floor(fy);
    if (cx < -radius_ - 1 || cy < -radius_ - 1 || cx > width + radius_ || cy > height + radius_) {
        return;
    }
    const int px = std::clamp(static_cast<int>(std::lround((fx - cx) * kPhases)), 0, kPhases - 1);
    const int py = std::clamp(static_cast<int>(std::lround((fy - cy) * kPhases)), 0, kPhases - 1);
    const int left = static_cast<int>(cx) - radius_;
    const int top = static_cast<int>(cy) - radius_;
    const int i0 = std::max(0, -left), i1 = std::min(side_, width - left);
    const int j0 = std::max(0, -top), j1 = std::min(side_, height - top);
    if (i0 >= i1 || j0 >= j1) {
        return;
    }
    touched.add(top + j0, top + j1 - 1, left + i0, left + i1 - 1);
    const float* weights = weights_.data() + static_cast<size_t>(side_) *
                                                 static_cast<size_t>(rowLength_) *
                                                 static_cast<size_t>(py * kPhases + px);
    // Four at a time, rounded up: the weights past the stamp's side are zero, so the grid's
    // values past it gain nothing, as long as they are on the same row.
    const int end = i0 + (i1 - i0 + 3) / 4 * 4;
    const bool inFours = left + end <= width;
    for (int j = j0; j < j1; ++j) {
        float* row = grid + static_cast<size_t>(top + j) * static_cast<size_t>(width) + left;
        const float* w = weights + j * rowLength_;
        int i = i0;
#if defined(__SSE2__)
        if (inFours) {
            const __m128 m = _mm_set1_ps(mass);
            for (; i < end; i += 4) {
                _mm_storeu_ps(
                    row + i, _mm_add_ps(_mm_loadu_ps(row + i), _mm_mul_ps(m, _mm_loadu_ps(w + i))));
            }
        }
#endif
        for (; i < i1; ++i) {
            row[i] += mass * w[i];
        }
    }
}

}  // namespace vantaro
