// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "platform/application_launcher.h"

namespace vantaro {

class InstalledApps;

// Starts only applications the installed-applications catalogue lists, by desktop-file ID: the
// catalogue's own entry of that ID is started, so a stored desktop entry lying anywhere else
// (a file in /tmp, say) never runs. Anything else is a missing application: nothing happens.
class CatalogueLauncher final : public ApplicationLauncher {
public:
    CatalogueLauncher(InstalledApps& catalogue, ApplicationLauncher& launcher);
    void launch(const QUrl& application) override;

private:
    InstalledApps& catalogue_;
    ApplicationLauncher& launcher_;
};

}  // namespace vantaro
