// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/welcome_launch_context.h"

namespace vantaro::WelcomeLaunchContext {

bool isLoginLaunch(const QStringList& arguments) {
    return arguments.contains(QLatin1String(startupArgument));
}

}  // namespace vantaro::WelcomeLaunchContext
