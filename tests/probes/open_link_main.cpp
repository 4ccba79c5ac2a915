// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// Performs one "Open link" action with the link given as the only argument, through GIO's
// default handler. GIO reads the XDG folders once per process, so tests that give it a
// private XDG tree run the action in a process of its own.
#include <QCoreApplication>

#include "actions/gesture_actions.h"
#include "support/fake_accessibility_trust.h"
#include "support/fake_application_launcher.h"
#include "support/fake_frontmost_app_closer.h"
#include "support/fake_key_injector.h"
#include "support/fake_screen_capture.h"
#include "support/fake_shortcut_runner.h"
#include "support/fake_system_commands.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    using namespace vantaro;
    FakeApplicationLauncher applications;
    GioUriOpener links;
    FakeFrontmostAppCloser frontmostApp;
    FakeShortcutRunner shortcuts;
    FakeKeyInjector keys;
    FakeScreenCapture screen;
    FakeSystemCommands commands;
    FakeAccessibilityTrust trust;
    GestureActions actions(
        {applications, links, frontmostApp, shortcuts, keys, screen, commands, trust});
    MemorySettingsStore store;
    AppState state(store);
    GestureBinding binding;
    binding.kind = GestureActionKind::openLink;
    binding.link = argv[1];
    actions.perform(binding, state);
    return 0;
}
