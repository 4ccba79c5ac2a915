// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QUrl>

#include "actions/gesture_settings.h"
#include "actions/installed_apps.h"
#include "actions/launch_at_login_manager.h"
#include "gestures/gesture_controller.h"
#include "gestures/gesture_template_store.h"
#include "platform/accessibility_trust.h"
#include "platform/compositor_monitor.h"
#include "platform/default_applications.h"
#include "platform/desktop_entry_reader.h"
#include "platform/login_item.h"
#include "platform/modifier_monitor.h"
#include "platform/pointer_query.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "ui/panel_objects.h"
#include "updates/update_manager.h"

namespace vantaro {

// A complete set of the panel's shared objects that lives in memory and touches nothing of the
// system: settings in memory, no handwriting file, no applications, no login item, no network.
// Pictures of the panel rendered from it look the same on every machine.
class InMemoryPanelObjects {
public:
    PanelObjects objects() {
        return {state,    gestures,   gestureController, launchAtLogin,     updates,
                defaults, compositor, installedApps,     accessibilityTrust};
    }

    MemorySettingsStore defaults;
    AppState state{defaults};
    FakeDefaultApplications defaultApplications;
    GestureSettings gestures{defaults, defaultApplications};
    FakePointerQuery pointer;
    FakeModifierMonitor modifiers;
    GestureTemplateStore handwriting{QString()};
    GestureController gestureController{pointer, modifiers, handwriting,
                                        [](const GestureBinding&, AppState&) {},
                                        [] { return 0.0; }};
    FakeLoginItem loginItem;
    LaunchAtLoginManager launchAtLogin{defaults, loginItem};
    UpdateManager updates{[](const QUrl&) {}};
    FakeCompositorMonitor compositor;
    GioDesktopEntryReader entryReader;
    InstalledApps installedApps{entryReader, QStringList()};
    FakeAccessibilityTrust accessibilityTrust;
};

}  // namespace vantaro
