// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "actions/gesture_actions.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include "common/modifier_mask.h"
#include "common/unicode_text.h"
#include "settings/preset.h"

namespace vantaro {

namespace {

// Carries out the action bound to a gesture: perform switches on the binding's kind and passes the
// work to one of the platform services or to the AppState. A binding that lacks the value its kind
// needs ends without any effect. Most actions are handed over before perform returns, but a
// screenshot finishes later, through two timers run by the event loop.
constexpr std::string_view kDefaultScheme = "https://";

// Compares plain ASCII ranges, so the answer does not vary with the locale as isalpha's can.
bool isSchemeCharacter(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first)
        return letter;
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// A URI to hand on: a scheme (a letter, then letters, digits, "+", "-" or "."), a colon, and
// no white space or control characters anywhere.
bool isUri(std::string_view text) {
    const std::size_t colon = text.find(':');
    // A colon at 0 has to be refused here: the loop below would then check no character and let
    // the empty scheme pass.
    if (colon == std::string_view::npos || colon == 0)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!isSchemeCharacter(text[i], i == 0))
            return false;
    }
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would count as control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

}  // namespace

// Must agree with perform, where pressKeys is the one case that checks for trust.
bool needsAccessibility(GestureActionKind kind) {
    return kind == GestureActionKind::pressKeys;
}

GestureActions::GestureActions(Platform platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

void GestureActions::perform(const GestureBinding& binding, AppState& state) {
    switch (binding.kind) {
        case GestureActionKind::none:
            return;
        case GestureActionKind::openApp:
            if (binding.appURL) {
                platform_.applications.launch(QUrl(QString::fromStdString(*binding.appURL)));
            }
            return;
        case GestureActionKind::quitApp:
            quitFrontmostApp();
            return;
        case GestureActionKind::runShortcut: {
            const std::string name = UnicodeText::trimmed(binding.shortcutName);
            if (!name.empty())
                platform_.shortcuts.run(QString::fromStdString(name));
            return;
        }
        case GestureActionKind::pressKeys:
            if (!binding.keys)
                return;
            // Without trust the key press is dropped, not queued: once trust is granted, the
            // action has to be performed again.
            if (!platform_.trust.isTrusted()) {
                platform_.trust.requestTrust();
                return;
            }
            platform_.keys.press(binding.keys->keyCode,
                                 binding.keys->modifiers & ModifierMask::relevant);
            return;
        case GestureActionKind::openLink:
            openLink(binding.link);
            return;
        case GestureActionKind::screenshot:
            takeScreenshot(state);
            return;
        case GestureActionKind::mute:
            platform_.commands.toggleMute();
            return;
        case GestureActionKind::lockScreen:
            platform_.commands.lockScreen();
            return;
        case GestureActionKind::nextPreset:
            state.applyPreset(nextPreset(state.currentPreset()));
            return;
        case GestureActionKind::toggleTrail:
            state.setEnabled(!state.enabled());
            return;
    }
}

void GestureActions::quitFrontmostApp() {
    const std::optional<FrontmostApp> app = platform_.frontmostApp.frontmost();
    if (!app)
        return;
    if (app->pid == QCoreApplication::applicationPid())
        return;  // never ourselves
    if (app->isDesktop)
        return;
    platform_.frontmostApp.close(*app);
}

void GestureActions::openLink(const std::string& link) {
    std::string text = UnicodeText::trimmed(link);
    if (text.empty())
        return;
    // The text host/page gets the default scheme and passes isUri; host/a b gets it too but is
    // refused for its space.
    if (text.find("://") == std::string::npos)
        text.insert(0, kDefaultScheme);
    if (!isUri(text))
        return;
    platform_.links.open(QString::fromStdString(text));
}

void GestureActions::takeScreenshot(AppState& state) {
    // The trail must not be in the picture.
    state.setOverlayHidden(true);
    // Waiting on a timer returns control to the event loop, so the hiding can take effect before
    // the picture is taken. The state is held weakly because it may be destroyed before the timers
    // fire.
    QTimer::singleShot(screenshotDelay, this, [this, weakState = QPointer<AppState>(&state)] {
        platform_.screen.saveScreenshot();
        // Started only after saveScreenshot returns, so the overlay stays hidden for this further
        // delay.
        QTimer::singleShot(overlayReturnDelay, this, [weakState] {
            if (weakState)
                weakState->setOverlayHidden(false);
        });
    });
}

}  // namespace vantaro
