// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <map>
#include <string>
#include <variant>

#include "trail/trail_motion.h"
#include "trail/trail_style.h"

namespace vantaro {

// The trail settings a compositor plugin draws with, as the program sends them: named values,
// each a flag, a number or a text. Colours are "#rrggbbaa", the preset is its stored name
// ("neon", "viceCity", ...), the rest are the Trail tab's settings under their stored names.
// A value of the wrong kind, out of its range or unreadable is left out and the one before it
// stays; unknown names are ignored, so a newer program can send more.
struct CompositorTrailSettings {
    using Value = std::variant<bool, double, std::string>;
    using Values = std::map<std::string, Value>;

    TrailStyle style;
    double smoothness = 0;
    double linger = 0;
    double trailLength = 0;
    bool sparks = false;

    // Applies the readable values; returns how many were taken.
    int apply(const Values& values);
    // Every value `apply` reads, as the program sends them; colours are rounded to 8 bits.
    Values values() const;
    // The frame's motion settings; `strokeActive` is whether a letter is being drawn.
    TrailMotion::Settings motion(bool strokeActive) const {
        return {smoothness, linger, trailLength, sparks, strokeActive};
    }
};

}  // namespace vantaro
