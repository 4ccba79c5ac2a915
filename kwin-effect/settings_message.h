// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QVariantMap>

#include "trail/compositor_trail_settings.h"

namespace vantaro {

// The trail settings as SetStyle brings them over D-Bus (a{sv}, each value possibly wrapped in
// a variant): flags, numbers and texts become CompositorTrailSettings values; a value of any
// other type, or a number that is not finite, is left out.
namespace SettingsMessage {

CompositorTrailSettings::Values values(const QVariantMap& map);

}  // namespace SettingsMessage
}  // namespace vantaro
