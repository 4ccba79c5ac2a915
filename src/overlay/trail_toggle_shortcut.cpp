// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "overlay/trail_toggle_shortcut.h"

#include <utility>

#include "common/key_names.h"
#include "common/virtual_key_table.h"

namespace vantaro {

// Ties one global hot key to the toggle callback. started_ records that the key is wanted and
// registered_ that it is held, so a failed grab can be retried when the keyboard map changes.
// Press and release signals are connected only around a registration, and both feed handle(),
// which filters out repeats. The GlobalHotKey is held by reference and must outlive this object,
// whose destructor may still ungrab through it.
TrailToggleShortcut::TrailToggleShortcut(GlobalHotKey& keys, std::function<void()> toggle,
                                         QObject* parent)
    : QObject(parent), keys_(keys), toggle_(std::move(toggle)) {
    connect(&keys_, &GlobalHotKey::keyboardMapChanged, this,
            &TrailToggleShortcut::followKeyboardMap);
}

TrailToggleShortcut::~TrailToggleShortcut() {
    stop();
}

std::optional<HotKey> TrailToggleShortcut::hotKeyFor(const KeyCombo& combo) {
    const std::optional<std::uint32_t> keysym = VirtualKeyTable::keysym(combo.keyCode);
    if (!keysym)
        return std::nullopt;
    return HotKey{*keysym, combo.modifiers & ModifierMask::relevant};
}

std::optional<KeyCombo> TrailToggleShortcut::comboFor(const HotKey& key) {
    const std::optional<std::uint16_t> code = VirtualKeyTable::keyCode(key.keySym);
    if (!code)
        return std::nullopt;
    std::uint64_t modifiers = key.modifierFlags & ModifierMask::relevant;
    // A bound 'T' differs from the key's own 't', so Shift is added to the stored modifiers.
    if (VirtualKeyTable::keysym(*code) != key.keySym)
        modifiers |= ModifierMask::shift;
    return KeyCombo{*code, modifiers, KeyNames::combination(*code, modifiers)};
}

QString TrailToggleShortcut::inUseMessage(const KeyCombo& combo) {
    return QString::fromStdString(KeyNames::combination(combo.keyCode, combo.modifiers)) +
           QStringLiteral(" is in use by another program — choose another key");
}

QString TrailToggleShortcut::missingKeyMessage(const KeyCombo& combo) {
    return QString::fromStdString(KeyNames::combination(combo.keyCode, combo.modifiers)) +
           QStringLiteral(": this keyboard has no ") +
           QString::fromStdString(KeyNames::combination(combo.keyCode, 0)) +
           QStringLiteral(" key — choose another key");
}

QString TrailToggleShortcut::unsupportedMessage(const KeyCombo& combo) {
    return QString::fromStdString(KeyNames::combination(combo.keyCode, combo.modifiers)) +
           QStringLiteral(
               " cannot be taken on this desktop — bind vantaro --toggle-trail in its "
               "keyboard shortcut settings");
}

QString TrailToggleShortcut::failureMessage(const KeyCombo& combo, GlobalHotKey::Failure failure) {
    switch (failure) {
        case GlobalHotKey::Failure::missingKey:
            return missingKeyMessage(combo);
        case GlobalHotKey::Failure::unsupported:
            return unsupportedMessage(combo);
        // Every other failure value, including none, gets the in-use text, so call this only after
        // a grab has failed.
        default:
            return inUseMessage(combo);
    }
}

void TrailToggleShortcut::setHotKey(std::optional<HotKey> key) {
    // Setting the same key again returns early and keeps the current grab and any held press.
    if (key == hotKey_)
        return;
    stop();
    hotKey_ = key;
}

void TrailToggleShortcut::adoptHotKey(const HotKey& key) {
    hotKey_ = key;
    started_ = true;
    // Already listening: connecting again would overwrite the stored connections, and unregister()
    // could then no longer disconnect the earlier pair.
    if (registered_)
        return;
    listen();
    registered_ = true;
}

void TrailToggleShortcut::listen() {
    pressConnection_ = connect(&keys_, &GlobalHotKey::pressed, this, [this] { handle(true); });
    releaseConnection_ = connect(&keys_, &GlobalHotKey::released, this, [this] { handle(false); });
}

bool TrailToggleShortcut::start() {
    // Set before the grab, so that a failed attempt still counts as wanted and followKeyboardMap()
    // retries it.
    started_ = true;
    return registerHotKey();
}

void TrailToggleShortcut::stop() {
    started_ = false;
    unregister();
}

bool TrailToggleShortcut::registerHotKey() {
    // Without a hot key this returns true while registered_ stays false, so success here does not
    // mean a key is held.
    if (registered_ || !hotKey_)
        return true;
    listen();
    registered_ = keys_.grab(*hotKey_);
    // Nothing was grabbed, so this only drops the connections listen() just made.
    if (!registered_)
        unregister();
    return registered_;
}

void TrailToggleShortcut::unregister() {
    if (registered_)
        keys_.ungrab();
    registered_ = false;
    disconnect(pressConnection_);
    disconnect(releaseConnection_);
    // The release may never arrive once disconnected; a stale true would swallow the first press
    // after the next registration.
    isPressed_ = false;
}

void TrailToggleShortcut::followKeyboardMap() {
    if (!started_)
        return;
    const bool was = registered_;
    if (registered_ && keys_.lastFailure() != GlobalHotKey::Failure::none) {
        // The grab could not follow the new map: nothing is grabbed any more.
        registered_ = false;
        // With registered_ already false this skips ungrab(), and started_ stays true so the next
        // map change tries again.
        unregister();
    } else if (!registered_) {
        registerHotKey();
    }
    // A retry that fails again leaves the state as it was and emits nothing.
    if (registered_ != was)
        emit registrationChanged();
}

void TrailToggleShortcut::handle(bool pressed) {
    // Repeats of a held key arrive as further presses; only the first one after a release counts.
    if (pressed && !isPressed_ && toggle_)
        toggle_();
    // Updated on releases too: press, press, release, press toggles on the first and the last.
    isPressed_ = pressed;
}

}  // namespace vantaro
