// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <optional>
#include <span>

#include "common/point.h"
#include "trail/ribbon_geometry.h"
#include "trail/spark.h"
#include "trail/trail_motion.h"
#include "trail/trail_style.h"

namespace vantaro {

// What one output shows of the trail in one frame, in global logical pixels (y down).
struct TrailFrame {
    std::optional<RibbonGeometry> ribbon;
    std::optional<Point> head;
    double headOpacity = 0;
    std::span<const Spark> sparks;
    TrailStyle style;

    // What `motion` shows at `now` in `style` (no fade by length while a letter is being
    // drawn). The sparks are the motion's own: the frame is good until the motion moves on.
    static TrailFrame of(const TrailMotion& motion, TrailStyle style, double now);
};

}  // namespace vantaro
