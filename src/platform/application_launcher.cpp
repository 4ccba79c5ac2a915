// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// GIO comes before Qt: one of its structs has a member named like Qt's "signals" keyword.
#include <gio/gdesktopappinfo.h>

#include "platform/application_launcher.h"

#include <QFile>

namespace vantaro {

void GioApplicationLauncher::launch(const QUrl& application) {
    if (!application.isLocalFile())
        return;
    GDesktopAppInfo* info =
        g_desktop_app_info_new_from_filename(QFile::encodeName(application.toLocalFile()));
    if (!info)
        return;
    GError* error = nullptr;
    g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    g_clear_error(&error);
    g_object_unref(info);
}

}  // namespace vantaro
