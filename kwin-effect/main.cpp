// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// The plugin's factory: KWin reads the effect's id and name from metadata.json.
#include "trail_effect.h"

namespace vantaro {

KWIN_EFFECT_FACTORY(TrailEffect, "metadata.json")

}  // namespace vantaro

#include "main.moc"
