// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "actions/catalogue_launcher.h"

#include "actions/installed_apps.h"

namespace vantaro {

// Looks the requested application up in the catalogue and hands the found entry's own URL to the
// wrapped launcher. Both are held by reference and must outlive this object.
CatalogueLauncher::CatalogueLauncher(InstalledApps& catalogue, ApplicationLauncher& launcher)
    : catalogue_(catalogue), launcher_(launcher) {}

void CatalogueLauncher::launch(const QUrl& application) {
    if (const InstalledApps::App* app = catalogue_.find(application))
        launcher_.launch(app->url);
}

}  // namespace vantaro
