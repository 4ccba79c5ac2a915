// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <chrono>
#include <optional>

#include "platform/global_hot_key.h"

namespace vantaro {

class GnomeShellExtensionLink;

// The toggle key as one of GNOME Shell's keybindings, held by the program's Shell extension
// (its SetToggleKey, kept in the extension's own settings) while the program runs. The Shell
// tells only of a press, not of held repeats or the release: each comes as `pressed` followed
// at once by `released`. The extension comes back without the key after the Shell turned it
// off (behind the lock screen): a grab held is then taken again and keyboardMapChanged says so.
class GnomeShellHotKey final : public GlobalHotKey {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds answerTime{3000};

    GnomeShellHotKey(QDBusConnection bus, GnomeShellExtensionLink& extension,
                     QObject* parent = nullptr);

    // False when the key has no name in GNOME's keybindings (missingKey) or the extension does
    // not bind it (taken, also without an answer).
    bool grab(HotKey key) override;
    void ungrab() override;

private:
    // Whether the extension bound `accelerator` ("" for no key).
    bool bind(const QString& accelerator);
    void followReturn();

    QDBusConnection bus_;
    std::optional<HotKey> grabbed_;
};

}  // namespace vantaro
