// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "platform/login_item.h"
#include "settings/settings_store.h"

namespace vantaro {

// Keeps the program registered, or not, to start at login, as the user chose. The choice is
// stored under "launchAtLogin" (on by default) and applied again at every start, so a
// registration changed behind the program's back is put right; except an entry the user
// switched off in the desktop's own startup settings, which start-up leaves alone. Turning
// the choice on from the panel then switches it on again.
class LaunchAtLoginManager : public QObject {
    Q_OBJECT

public:
    static constexpr const char* storeKey = "launchAtLogin";

    LaunchAtLoginManager(SettingsStore& defaults, LoginItem& loginItem, QObject* parent = nullptr);

    // The choice as last applied successfully.
    bool isEnabled() const { return enabled_; }
    // Whether the program starts at login: the choice is on and the desktop's startup settings
    // have not switched the entry off.
    bool startsAtLogin() const { return enabled_ && !switchedOffInDesktop_; }
    bool isSwitchedOffInDesktop() const { return switchedOffInDesktop_; }
    // Why the last change of the registration failed; absent once dismissed.
    const std::optional<QString>& errorMessage() const { return errorMessage_; }

    // Applies and stores a new choice; turning it on also switches on an entry the desktop's
    // startup settings switched off. On failure the previous choice stays, in memory and in
    // the store, and errorMessage says why.
    void setEnabled(bool enabled);
    void clearErrorMessage();

signals:
    // Sent after every change; observers re-read the object.
    void changed();

private:
    void synchronizeRegistration();
    std::optional<QString> updateRegistration(bool enabled, bool overrideDesktop);
    void setErrorMessage(std::optional<QString> message);

    SettingsStore& defaults_;
    LoginItem& loginItem_;
    bool enabled_ = true;
    bool switchedOffInDesktop_ = false;
    std::optional<QString> errorMessage_;
};

}  // namespace vantaro
