// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QUrl>

#include "actions/gesture_settings.h"
#include "actions/installed_apps.h"
#include "actions/launch_at_login_manager.h"
#include "gestures/gesture_controller.h"
#include "gestures/gesture_template_store.h"
#include "platform/desktop_entry_reader.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "ui/panel_objects.h"
#include "updates/update_manager.h"

namespace vantaro {

class DefaultApplications;
class LoginItem;
class ModifierMonitor;
class PointerQuery;

// The parts of the system the panel's shared objects are built on.
struct PanelSystem {
    DefaultApplications& defaultApplications;
    PointerQuery& pointer;
    ModifierMonitor& modifiers;
    LoginItem& loginItem;
};

// A complete set of the panel's shared objects that lives in memory: settings in memory, no
// handwriting file, no applications, no network, and the system only as far as `system`
// reaches. Pictures of the panel rendered from it over offline system parts look the same on
// every machine.
class InMemoryPanelObjects {
    PanelSystem system_;  // first: the objects below are built on it

public:
    explicit InMemoryPanelObjects(PanelSystem system) : system_(system) {}

    PanelObjects objects() {
        return {state,   gestures, gestureController, launchAtLogin,
                updates, defaults, installedApps};
    }

    MemorySettingsStore defaults;
    AppState state{defaults};
    GestureSettings gestures{defaults, system_.defaultApplications};
    GestureTemplateStore handwriting{QString()};
    GestureController gestureController{system_.pointer, system_.modifiers, handwriting,
                                        [](const GestureBinding&, AppState&) {},
                                        [] { return 0.0; }};
    LaunchAtLoginManager launchAtLogin{defaults, system_.loginItem};
    UpdateManager updates{[](const QUrl&) {}};
    GioDesktopEntryReader entryReader;
    InstalledApps installedApps{entryReader, QStringList()};
};

}  // namespace vantaro
