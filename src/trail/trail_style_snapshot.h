#pragma once

#include "trail/trail_style.h"

namespace vantaro {

class AppState;

// The style of one drawing pass, taken from the settings as they are now.
TrailStyle makeTrailStyle(const AppState& state);

}  // namespace vantaro
