// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail_frame.h"

namespace vantaro {

// Takes one instant of the motion: the ribbon and the head's opacity are read from the same
// history at the same `now`, so they fade together.
TrailFrame TrailFrame::of(const TrailMotion& motion, TrailStyle style, double now) {
    const PointHistory& history = motion.history();
    // `style` is a copy, so dropping the cap affects the ribbon and the returned frame's style.
    if (motion.uncappedUntil() > now)
        style.maxDistance.reset();
    TrailFrame frame;
    frame.ribbon = TrailGeometry::ribbon(
        history.count(), [&history](std::int64_t i) { return history.point(i); },
        [&history, now](double x) { return history.opacity(x, now); }, style);
    if (history.count() > 0) {
        frame.head = history.point(0);
        frame.headOpacity = history.opacity(0, now);
    }
    frame.sparks = motion.sparks();
    frame.style = style;
    return frame;
}

}  // namespace vantaro
