// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/app_delegate.h"

#include <QPointer>
#include <QTextStream>
#include <QTimer>

#include "app/running_trail.h"
#include "app/welcome_launch_context.h"
#include "app/welcome_window_controller.h"
#include "common/key_names.h"
#include "overlay/trail_toggle_shortcut.h"
#include "settings/app_state.h"
#include "settings/toggle_key_rule.h"

namespace vantaro {

AppDelegate::AppDelegate(GlobalHotKey& hotKeys, TrailFactory makeTrail, QObject* parent)
    : QObject(parent), hotKeys_(hotKeys), makeTrail_(std::move(makeTrail)) {}

AppDelegate::~AppDelegate() = default;

// The result is kept because the block queued by prepareWelcome reads it later; it has to be
// recorded before that block runs.
void AppDelegate::applicationDidFinishLaunching(const QStringList& arguments) {
    launchedAtLogin_ = WelcomeLaunchContext::isLoginLaunch(arguments);
}

void AppDelegate::configure(AppState& state) {
    if (configured_)
        return;
    // Set before anything is built, so a call that comes back in during the set-up returns at
    // once. A later call with another state is ignored too.
    configured_ = true;
    trailController_ = makeTrail_(state);
    // The factory may return null, in which case the hot key below is still set up.
    if (trailController_)
        trailController_->start();
    // The hot key holds the settings weakly: once they are gone a press does nothing.
    toggleShortcut_ =
        std::make_unique<TrailToggleShortcut>(hotKeys_, [state = QPointer<AppState>(&state)] {
            if (state)
                state->setEnabled(!state->enabled());
        });
    // The first grab comes before the connections and needs none of them, since grabToggleShortcut
    // reports its own result.
    grabToggleShortcut(state);
    // This signal stands for any change of the settings, not just the toggle key; grabbedFor_
    // filters out the ones that leave the key alone.
    connect(&state, &AppState::changed, this, [this, &state] { grabToggleShortcut(state); });
    connect(toggleShortcut_.get(), &TrailToggleShortcut::registrationChanged, this,
            [this, &state] { reportToggleShortcut(state); });
    connect(
        &hotKeys_, &GlobalHotKey::reboundByDesktop, this,
        [this, &state](const std::optional<HotKey>& key) { adoptDesktopToggleKey(state, key); });
}

void AppDelegate::adoptDesktopToggleKey(AppState& state, const std::optional<HotKey>& key) {
    // The desktop removed the key. Only the setting is cleared here; passing the empty key on to
    // the shortcut is the work of grabToggleShortcut.
    if (!key) {
        state.setToggleShortcut(std::nullopt);
        return;
    }
    const std::optional<KeyCombo> combo = TrailToggleShortcut::comboFor(*key);
    if (combo && ToggleKeyRule::allows(*combo)) {
        // The desktop binds the key already; only one it names otherwise is bound again, as
        // the setting's own.
        if (TrailToggleShortcut::hotKeyFor(*combo) == key) {
            toggleShortcut_->adoptHotKey(*key);
            // Recorded before the setting changes: a changed signal from setToggleShortcut then
            // finds the two equal and does not grab the adopted key again. When the combination
            // maps back to a different hot key, this is skipped and the grab goes ahead.
            grabbedFor_ = combo;
        }
        state.setToggleShortcut(combo);
        // Reported here because grabToggleShortcut returns before its own report when the key was
        // adopted.
        reportToggleShortcut(state);
        return;
    }
    const std::optional<KeyCombo>& stored = state.toggleShortcut();
    const QString kept =
        stored ? QString::fromStdString(KeyNames::combination(stored->keyCode, stored->modifiers))
               : QStringLiteral("no key");
    // A combination that exists at this point was refused by ToggleKeyRule; a missing one means
    // the desktop's key has no KeyCombo at all. The message differs accordingly.
    QTextStream(stderr) << "vantaro: "
                        << (combo ? QString::fromStdString(
                                        KeyNames::combination(combo->keyCode, combo->modifiers)) +
                                        QStringLiteral(" alone would be taken from every program")
                                  : QStringLiteral("The key chosen in the desktop's shortcut "
                                                   "settings is not one Vantaro can use"))
                        << "; the trail's toggle key stays " << kept << "\n";
    // The desktop holds the refused key for now: the stored one replaces it.
    toggleShortcut_->stop();
    // The stored setting has not changed, so without this reset grabToggleShortcut would take it
    // as grabbed already and leave the trail without its key.
    grabbedFor_.reset();
    grabToggleShortcut(state);
}

void AppDelegate::grabToggleShortcut(AppState& state) {
    const std::optional<KeyCombo>& combo = state.toggleShortcut();
    // The outer optional is empty until the first grab or after a reset; the inner one is empty
    // when the setting names no key. That way "never grabbed" and "grabbed for no key" stay apart,
    // and the first call goes through even with no key set.
    if (grabbedFor_ && *grabbedFor_ == combo)
        return;
    // Recorded before the outcome is known, so a failed grab is not tried again on each unrelated
    // settings change, and a changed signal raised by the report below does not start a second
    // grab.
    grabbedFor_ = combo;
    const std::optional<HotKey> key =
        combo ? TrailToggleShortcut::hotKeyFor(*combo) : std::optional<HotKey>();
    toggleShortcut_->setHotKey(key);
    // A combination without a hot key is not started; reportToggleShortcut then counts it as a
    // missing key.
    if (key)
        toggleShortcut_->start();
    reportToggleShortcut(state);
}

void AppDelegate::reportToggleShortcut(AppState& state) {
    const std::optional<KeyCombo>& combo = state.toggleShortcut();
    // Having no key set counts as available, which also keeps *combo below from being read when it
    // is empty.
    const bool grabbed = !combo || toggleShortcut_->isRegistered();
    // A key code with no key at all is as missing as one the keyboard map lacks.
    const GlobalHotKey::Failure failure = !toggleShortcut_->currentHotKey()
                                              ? GlobalHotKey::Failure::missingKey
                                              : toggleShortcut_->failure();
    if (!grabbed) {
        QTextStream(stderr) << "vantaro: " << TrailToggleShortcut::failureMessage(*combo, failure)
                            << "\n";
    }
    // At most one of these two reasons is set. Any other failure leaves both false, and only the
    // availability tells that the grab failed.
    state.setToggleShortcutKeyMissing(!grabbed && failure == GlobalHotKey::Failure::missingKey);
    state.setToggleShortcutUnsupported(!grabbed && failure == GlobalHotKey::Failure::unsupported);
    state.setToggleShortcutAvailable(grabbed);
}

// The settings store is captured by reference, so it must still exist when the event loop runs the
// block; makeControls is moved into the block and lives with it.
void AppDelegate::prepareWelcome(SettingsStore& defaults, std::function<QWidget*()> makeControls,
                                 bool trayAvailable) {
    // `this` as the context: the block does nothing once the delegate is gone.
    QTimer::singleShot(
        0, this, [this, &defaults, makeControls = std::move(makeControls), trayAvailable] {
            welcomeController_ = std::make_unique<WelcomeWindowController>(defaults, makeControls);
            if (trayAvailable) {
                welcomeController_->showIfNeeded(launchedAtLogin_);
            } else {
                welcomeController_->openControls();
            }
        });
}

void AppDelegate::applicationWillTerminate() {
    // There is no shortcut yet if the program ends before configure.
    if (toggleShortcut_)
        toggleShortcut_->stop();
}

}  // namespace vantaro
