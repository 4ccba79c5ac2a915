// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "actions/gesture_actions.h"
#include "support/fake_accessibility_trust.h"
#include "support/fake_application_launcher.h"
#include "support/fake_frontmost_app_closer.h"
#include "support/fake_key_injector.h"
#include "support/fake_screen_capture.h"
#include "support/fake_shortcut_runner.h"
#include "support/fake_system_commands.h"
#include "support/fake_uri_opener.h"

namespace vantaro {

// Every facility a gesture's action uses, in memory, and the actions that use them.
struct FakeGesturePlatform {
    FakeApplicationLauncher applications;
    FakeUriOpener links;
    FakeFrontmostAppCloser frontmostApp;
    FakeShortcutRunner shortcuts;
    FakeKeyInjector keys;
    FakeScreenCapture screen;
    FakeSystemCommands commands;
    FakeAccessibilityTrust trust;
    GestureActions actions{
        {applications, links, frontmostApp, shortcuts, keys, screen, commands, trust}};
};

}  // namespace vantaro
