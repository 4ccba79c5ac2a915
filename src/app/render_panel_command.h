// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>

#include "ui/settings_view.h"

namespace vantaro {

// `vantaro --render-panel FILE.png [--tab trail|gestures]`: draws the panel with the default
// settings, offscreen, into a PNG. Returns the process exit code.
int renderPanel(const QString& file, SettingsTab tab);

}  // namespace vantaro
