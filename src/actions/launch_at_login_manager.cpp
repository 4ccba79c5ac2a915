// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "actions/launch_at_login_manager.h"

namespace vantaro {

// Keeps the stored choice and the login item's registration in step. Construction loads the
// choice, or stores true when there is none, and then applies it; setEnabled() goes the other way
// round, changing the registration first and storing the choice only if that succeeds. Both use
// updateRegistration(), which returns an error text on failure and nothing otherwise.
LaunchAtLoginManager::LaunchAtLoginManager(SettingsStore& defaults, LoginItem& loginItem,
                                           QObject* parent)
    : QObject(parent), defaults_(defaults), loginItem_(loginItem) {
    const QString key = QLatin1String(storeKey);
    if (defaults_.value(key).isValid()) {
        // A stored value that does not read as a boolean counts as off and is left as it is.
        enabled_ = defaults_.readBool(key).value_or(false);
    } else {
        enabled_ = true;
        defaults_.setValue(key, true);
    }
    synchronizeRegistration();
}

void LaunchAtLoginManager::setEnabled(bool enabled) {
    // Asking for on when already on still goes through if the desktop switched the entry off.
    if (enabled == enabled_ && !(enabled && switchedOffInDesktop_))
        return;
    if (std::optional<QString> error = updateRegistration(enabled, true)) {
        setErrorMessage(std::move(error));
        return;
    }
    enabled_ = enabled;
    switchedOffInDesktop_ = false;
    defaults_.setValue(QLatin1String(storeKey), enabled);
    // Reset directly, not through setErrorMessage(), so that changed() is sent once, with all
    // state updated.
    errorMessage_.reset();
    emit changed();
}

void LaunchAtLoginManager::clearErrorMessage() {
    setErrorMessage(std::nullopt);
}

void LaunchAtLoginManager::synchronizeRegistration() {
    if (std::optional<QString> error = updateRegistration(enabled_, false)) {
        setErrorMessage(std::move(error));
    }
    // The status is read again because the update above may have changed it.
    switchedOffInDesktop_ = enabled_ && loginItem_.status() == LoginItem::Status::requiresApproval;
}

std::optional<QString> LaunchAtLoginManager::updateRegistration(bool enabled,
                                                                bool overrideDesktop) {
    const LoginItem::Status status = loginItem_.status();
    if (enabled) {
        if (status == LoginItem::Status::enabled ||
            (status == LoginItem::Status::requiresApproval && !overrideDesktop)) {
            return std::nullopt;
        }
        return loginItem_.registerItem();
    }
    if (status == LoginItem::Status::notRegistered)
        return std::nullopt;
    return loginItem_.unregisterItem();
}

void LaunchAtLoginManager::setErrorMessage(std::optional<QString> message) {
    if (message == errorMessage_)
        return;
    errorMessage_ = std::move(message);
    emit changed();
}

}  // namespace vantaro
