// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QStringList>

namespace vantaro {

// Whether this process was started at login. Linux has no launch event to ask: the autostart
// entry passes "--startup", and that is the only mark.
namespace WelcomeLaunchContext {

inline constexpr const char* startupArgument = "--startup";

// True when any argument, the program path included, is exactly "--startup".
bool isLoginLaunch(const QStringList& arguments);

}  // namespace WelcomeLaunchContext
}  // namespace vantaro
