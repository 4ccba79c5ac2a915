// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "trail/trail_style.h"

namespace vantaro {

class AppState;

// The style of one drawing pass, taken from the settings as they are now.
TrailStyle makeTrailStyle(const AppState& state);

}  // namespace vantaro
