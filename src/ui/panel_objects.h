// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

namespace vantaro {

class AppState;
class GestureController;
class GestureSettings;
class InstalledApps;
class LaunchAtLoginManager;
class SettingsStore;
class UpdateManager;

// The program's shared objects the panel shows and changes. There is one of each in the
// process, owned by main; every panel and window gets them by reference.
struct PanelObjects {
    AppState& state;
    GestureSettings& gestures;
    GestureController& gestureController;
    LaunchAtLoginManager& launchAtLogin;
    UpdateManager& updates;
    SettingsStore& defaults;
    InstalledApps& installedApps;
};

}  // namespace vantaro
