// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "common/key_combo.h"
#include "common/modifier_mask.h"
#include "platform/global_hot_key.h"

namespace vantaro {

// The trail's toggle key (Ctrl+Alt+T unless the user chose another) from any application: one
// call of `toggle` per physical press, however long the keys are held.
class TrailToggleShortcut final : public QObject {
    Q_OBJECT

public:
    static constexpr HotKey hotKey{'t', ModifierMask::control | ModifierMask::option};

    // The grab for a stored combination; none for a key code without a key.
    static std::optional<HotKey> hotKeyFor(const KeyCombo& combo);
    // The stored combination for a key bound in the desktop's own settings: a shifted symbol
    // ("!", "T") is its key with Shift. None when no key of the key table carries it.
    static std::optional<KeyCombo> comboFor(const HotKey& key);
    // "Ctrl+Alt+T is in use by another program — choose another key".
    static QString inUseMessage(const KeyCombo& combo);
    // "Ctrl+Alt+T: this keyboard has no T key — choose another key".
    static QString missingKeyMessage(const KeyCombo& combo);
    // "Ctrl+Alt+T cannot be taken on this desktop — bind vantaro --toggle-trail in its keyboard
    // shortcut settings".
    static QString unsupportedMessage(const KeyCombo& combo);
    // The message for a grab that failed this way.
    static QString failureMessage(const KeyCombo& combo, GlobalHotKey::Failure failure);

    TrailToggleShortcut(GlobalHotKey& keys, std::function<void()> toggle,
                        QObject* parent = nullptr);
    ~TrailToggleShortcut() override;

    // The combination start() grabs (Ctrl+Alt+T at first); none grabs nothing. Releases the
    // current grab when it changes: call start() again to take the new one.
    void setHotKey(std::optional<HotKey> key);
    const std::optional<HotKey>& currentHotKey() const { return hotKey_; }

    // The desktop bound the action to `key` itself (GlobalHotKey::reboundByDesktop): it is the
    // combination in force and registered from now on, without grabbing it again.
    void adoptHotKey(const HotKey& key);

    // Registers the hot key. True when it is (or already was) registered, or when there is none
    // to register; false, with nothing left registered, when another program owns the
    // combination or no key carries it (failure() says which). A later call tries again, and
    // so does every change of the keyboard map until stop().
    bool start();
    // Unregisters and forgets a held press.
    void stop();

    bool isRegistered() const { return registered_; }
    GlobalHotKey::Failure failure() const { return keys_.lastFailure(); }

signals:
    // A change of the keyboard map took the registration away or made it possible.
    void registrationChanged();

private:
    void handle(bool pressed);
    bool registerHotKey();
    void listen();
    void unregister();
    void followKeyboardMap();

    GlobalHotKey& keys_;
    std::function<void()> toggle_;
    std::optional<HotKey> hotKey_ = hotKey;
    bool registered_ = false;
    // Between start() and stop(): registered, or waiting for a keyboard map that allows it.
    bool started_ = false;
    bool isPressed_ = false;
    QMetaObject::Connection pressConnection_;
    QMetaObject::Connection releaseConnection_;
};

}  // namespace vantaro
