// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <chrono>
#include <optional>
#include <string_view>

#include "actions/gesture_binding.h"
#include "platform/accessibility_trust.h"
#include "platform/application_launcher.h"
#include "platform/frontmost_app_closer.h"
#include "platform/key_injector.h"
#include "platform/screen_capture.h"
#include "platform/shortcut_runner.h"
#include "platform/system_commands.h"
#include "platform/uri_opener.h"
#include "settings/app_state.h"

namespace vantaro {

// Whether the kind needs to synthesise input (only pressKeys), which the platform's
// AccessibilityTrust says this program may do or why not.
bool needsAccessibility(GestureActionKind kind);

// Carries out what a recognised letter is bound to, at once and silently: nothing reports
// success or failure. Only the screenshot has deferred steps, run on the main thread.
class GestureActions : public QObject {
    Q_OBJECT

public:
    // The system facilities the actions use.
    struct Platform {
        ApplicationLauncher& applications;
        UriOpener& links;
        FrontmostAppCloser& frontmostApp;
        ShortcutRunner& shortcuts;
        KeyInjector& keys;
        ScreenCapture& screen;
        SystemCommands& commands;
        AccessibilityTrust& trust;
    };

    // The overlays are hidden this long before the screenshot is taken...
    static constexpr std::chrono::milliseconds screenshotDelay{150};
    // ...and come back this long after it.
    static constexpr std::chrono::milliseconds overlayReturnDelay{400};

    explicit GestureActions(Platform platform, QObject* parent = nullptr);

    // Looks only at the binding's kind and that kind's parameter; whether the binding is
    // switched on is the caller's business.
    void perform(const GestureBinding& binding, AppState& state);

private:
    void quitFrontmostApp();
    void openLink(const std::string& link);
    void takeScreenshot(AppState& state);

    Platform platform_;
};

}  // namespace vantaro
