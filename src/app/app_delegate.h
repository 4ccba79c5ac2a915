// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "common/key_combo.h"
#include "platform/global_hot_key.h"

class QWidget;

namespace vantaro {

class AppState;
class RunningTrail;
class TrailToggleShortcut;
class SettingsStore;
class WelcomeWindowController;

// The process's own life: how it was launched, the trail and its hot key once configured, the
// welcome flow, and the teardown when it ends.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    // Builds the trail overlays for the settings (nothing, where a test wants none).
    using TrailFactory = std::function<std::unique_ptr<RunningTrail>(AppState&)>;

    AppDelegate(GlobalHotKey& hotKeys, TrailFactory makeTrail, QObject* parent = nullptr);
    ~AppDelegate() override;

    // Records whether this is a login launch.
    void applicationDidFinishLaunching(const QStringList& arguments);
    bool launchedAtLogin() const { return launchedAtLogin_; }

    // Builds and starts the trail overlays and the toggle hot key, once; later calls do nothing.
    void configure(AppState& state);
    bool isConfigured() const { return configured_; }

    // On a later turn of the event loop: creates the welcome controller and lets it decide.
    // Without a tray to find the program in, it opens the controls window instead, so the
    // program is never out of reach.
    void prepareWelcome(SettingsStore& defaults, std::function<QWidget*()> makeControls,
                        bool trayAvailable);
    WelcomeWindowController* welcomeController() const { return welcomeController_.get(); }

    // Unregisters the hot key.
    void applicationWillTerminate();

private:
    // Grabs the toggle key the settings name, when it is not the one grabbed already, and
    // says whether it is available.
    void grabToggleShortcut(AppState& state);
    // Takes a toggle key chosen in the desktop's own shortcut settings into the settings when
    // the toggle key dialog would take it too; otherwise says so and binds the stored one again.
    void adoptDesktopToggleKey(AppState& state, const std::optional<HotKey>& key);
    // Puts whether the toggle key is grabbed (and if not, why) into the settings and on
    // standard error.
    void reportToggleShortcut(AppState& state);

    GlobalHotKey& hotKeys_;
    TrailFactory makeTrail_;
    std::unique_ptr<RunningTrail> trailController_;
    std::unique_ptr<TrailToggleShortcut> toggleShortcut_;
    // The setting the toggle key was last grabbed for: it is grabbed again only when the
    // setting changes.
    std::optional<std::optional<KeyCombo>> grabbedFor_;
    bool configured_ = false;
    bool launchedAtLogin_ = false;
    std::unique_ptr<WelcomeWindowController> welcomeController_;
};

}  // namespace vantaro
