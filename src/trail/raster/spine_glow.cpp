// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/raster/spine_glow.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "trail/raster/glow_stamp.h"

namespace vantaro::SpineGlow {

// Builds a glow by summing Gaussian stamps in a float buffer and adding the rounded sums to the
// caller's bytes. The spine is mapped to the grid and measured, then walked in equal steps, each
// leaving a stamp weighted by the ribbon area it stands for, and a last stamp adds the head's cap.
// The buffer outlives the call, so the final pass must zero whatever the stamps wrote.
void addAlpha(std::span<const SpinePoint> spine, double alpha, const QTransform& toGrid,
              double variance, int width, int height, std::uint8_t* values, RowSpans& touched) {
    if (spine.empty() || !(alpha > 0) || width <= 0 || height <= 0) {
        return;
    }
    // Taken from the diagonal, which is enough for scaling and flipping; a flip makes an entry
    // negative, hence the absolute values.
    const double scale = std::max(std::abs(toGrid.m11()), std::abs(toGrid.m22()));
    auto map = [&](Point p) {
        return Point{toGrid.m11() * p.x + toGrid.m21() * p.y + toGrid.dx(),
                     toGrid.m12() * p.x + toGrid.m22() * p.y + toGrid.dy()};
    };
    // One stamp serves the whole line, so its spread follows the widest point; narrower stretches
    // differ only in mass. With variance 4 and a widest point of 6 pixels, sigma is sqrt(4 + 37 /
    // 12), about 2.66.
    double widest = 0;
    for (const SpinePoint& p : spine) {
        widest = std::max(widest, p.width * scale);
    }
    // A ribbon of width w blurred spreads like its centre line with w^2 / 12 more variance
    // across; pixels themselves add 1 / 12.
    const GlowStamp& stamp =
        GlowStamp::of(std::sqrt(std::max(variance, 0.0) + (widest * widest + 1.0) / 12.0));

    // Zero between calls: only what the stamps touched is read and cleared again.
    thread_local std::vector<float> sums;
    // The buffer only grows. A grid of another shape can reuse it because every value is zero
    // between calls.
    if (sums.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
        sums.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0.0f);
    }
    RowSpans stamped(width, height);
    const double full = 255.0 * alpha;

    std::vector<Point> at(spine.size());
    std::vector<double> lengths(spine.size(), 0.0);  // along the line, grid pixels
    for (size_t k = 0; k < spine.size(); ++k) {
        at[k] = map(spine[k].at);
        if (k > 0) {
            lengths[k] = lengths[k - 1] + distance(at[k - 1], at[k]);
        }
    }
    // Steps well below the Gaussian's deviation leave no ripple.
    const double total = lengths.back();
    const double wanted = std::max(0.75 * stamp.sigma(), 0.25);
    // Rounded up so that whole steps fill the line: length 10 at sigma 2 wants 1.5, giving 7 steps
    // of about 1.43. A single point or a line of no length gives no steps, and only the cap is
    // stamped.
    const size_t steps = static_cast<size_t>(std::ceil(total / wanted));
    const double step = steps > 0 ? total / static_cast<double>(steps) : 0.0;
    size_t segment = 0;
    for (size_t i = 0; i < steps; ++i) {
        // The middle of the step, so each stamp is centred on the stretch whose mass it carries.
        const double s = (static_cast<double>(i) + 0.5) * step;
        // s only grows, so the search never goes back. The bound keeps segment + 1 a valid point
        // even if rounding puts s past the end.
        while (segment + 2 < spine.size() && lengths[segment + 1] < s) {
            ++segment;
        }
        const double span = lengths[segment + 1] - lengths[segment];
        const double t = span > 0 ? std::clamp((s - lengths[segment]) / span, 0.0, 1.0) : 0.0;
        const SpinePoint& a = spine[segment];
        const SpinePoint& b = spine[segment + 1];
        const double opacity = std::clamp(a.opacity + (b.opacity - a.opacity) * t, 0.0, 1.0);
        const double w = (a.width + (b.width - a.width) * t) * scale;
        const Point p = at[segment] + (at[segment + 1] - at[segment]) * t;
        stamp.add(sums.data(), width, height, p.x, p.y,
                  static_cast<float>(full * opacity * w * step), stamped);
    }
    // The round cap ahead of the head: half a disc.
    const double capRadius = spine.front().width * scale / 2;
    stamp.add(sums.data(), width, height, at.front().x, at.front().y,
              static_cast<float>(full * std::clamp(spine.front().opacity, 0.0, 1.0) *
                                 std::numbers::pi * capRadius * capRadius / 2),
              stamped);

    stamped.forEach([&](int y, int first, int last) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
        for (size_t k = row + static_cast<size_t>(first); k <= row + static_cast<size_t>(last);
             ++k) {
            // Smaller sums would round to nothing. The addition happens in float and is capped
            // before the cast, so 250 + 7.3 gives 255 instead of wrapping.
            if (sums[k] >= 0.5f) {
                values[k] = static_cast<std::uint8_t>(
                    std::min(255.0f, static_cast<float>(values[k]) + sums[k] + 0.5f));
            }
            // Cleared even when the sum was too small to add, or it would leak into the next
            // call's glow.
            sums[k] = 0.0f;
        }
    });
    touched.add(stamped);
}

}  // namespace vantaro::SpineGlow
