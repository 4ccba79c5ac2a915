// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "overlay/trail_toggle_shortcut.h"

#include <utility>

#include "actions/key_names.h"
#include "common/virtual_key_table.h"

namespace vantaro {

// Turns presses of a global hot key into single toggle calls. start() connects the signals and
// takes the grab, handle() filters out repeats, and stop() undoes both. The destructor calls
// stop(), so the GlobalHotKey must outlive this object.
TrailToggleShortcut::TrailToggleShortcut(GlobalHotKey& keys, std::function<void()> toggle,
                                         QObject* parent)
    : QObject(parent), keys_(keys), toggle_(std::move(toggle)) {}

TrailToggleShortcut::~TrailToggleShortcut() {
    stop();
}

std::optional<HotKey> TrailToggleShortcut::hotKeyFor(const KeyCombo& combo) {
    const std::optional<std::uint32_t> keysym = VirtualKeyTable::keysym(combo.keyCode);
    if (!keysym)
        return std::nullopt;
    // Modifiers outside the relevant mask are dropped from the grab.
    return HotKey{*keysym, combo.modifiers & ModifierMask::relevant};
}

QString TrailToggleShortcut::inUseMessage(const KeyCombo& combo) {
    return QString::fromStdString(KeyNames::combination(combo.keyCode, combo.modifiers)) +
           QStringLiteral(" is in use by another program — choose another key");
}

void TrailToggleShortcut::setHotKey(std::optional<HotKey> key) {
    // Setting the same key again keeps the current grab and any held press.
    if (key == hotKey_)
        return;
    stop();
    hotKey_ = key;
}

bool TrailToggleShortcut::start() {
    if (registered_ || !hotKey_)
        return true;
    pressConnection_ = connect(&keys_, &GlobalHotKey::pressed, this, [this] { handle(true); });
    releaseConnection_ = connect(&keys_, &GlobalHotKey::released, this, [this] { handle(false); });
    registered_ = keys_.grab(*hotKey_);
    // registered_ is false here, so stop() only drops the two connections and does not call
    // ungrab().
    if (!registered_)
        stop();
    return registered_;
}

void TrailToggleShortcut::stop() {
    if (registered_)
        keys_.ungrab();
    registered_ = false;
    disconnect(pressConnection_);
    disconnect(releaseConnection_);
    // Once disconnected, the release may go unseen; a flag left set would swallow the first press
    // after the next start().
    isPressed_ = false;
}

void TrailToggleShortcut::handle(bool pressed) {
    // Repeats of a held key arrive as further presses; only the first one after a release counts.
    if (pressed && !isPressed_ && toggle_)
        toggle_();
    isPressed_ = pressed;
}

}  // namespace vantaro
