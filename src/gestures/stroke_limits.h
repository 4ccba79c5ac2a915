// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

namespace vantaro::StrokeLimits {

// Shared by every place that records a stroke, in the program or inside a compositor.
inline constexpr double minimumLength = 40.0;    // points of path to recognise a stroke
inline constexpr double activeLength = 12.0;     // path beyond which a stroke is under way
inline constexpr double minimumStep = 1.0;       // smaller moves add no point
inline constexpr double minimumDuration = 0.15;  // seconds
inline constexpr double maximumDuration = 4.0;   // seconds

}  // namespace vantaro::StrokeLimits
