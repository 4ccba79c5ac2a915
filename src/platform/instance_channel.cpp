// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/instance_channel.h"

namespace vantaro {

std::string InstanceChannel::currentSessionKey() {
    return InstanceRequest::sessionKey(qgetenv("XDG_SESSION_ID").toStdString(),
                                       qgetenv("WAYLAND_DISPLAY").toStdString(),
                                       qgetenv("DISPLAY").toStdString());
}

}  // namespace vantaro
