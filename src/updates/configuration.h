// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <optional>

#include "updates/web_address.h"

namespace vantaro {

// Where the update service lives and which version is running. The environment overrides
// the values built into the program.
namespace Configuration {

inline constexpr const char* kApiBaseURLVariable = "TRAIL_API_BASE_URL";
inline constexpr const char* kAppVersionVariable = "TRAIL_APP_VERSION";

// "TRAIL_API_BASE_URL" when set (even empty), else the built-in service address.
std::optional<WebAddress> apiBaseURL();
// "TRAIL_APP_VERSION" when set (even empty), else the built-in version.
QString appVersion();

}  // namespace Configuration
}  // namespace vantaro
