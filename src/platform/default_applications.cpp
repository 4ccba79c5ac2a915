// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/default_applications.h"

// GIO names struct members "signals", which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace vantaro {
namespace {

// The entry's file URL; takes ownership of `info`.
std::optional<QString> entryUrl(GAppInfo* info) {
    std::optional<QString> url;
    if (info != nullptr && G_IS_DESKTOP_APP_INFO(info)) {
        const char* path = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info));
        if (path != nullptr) {
            if (gchar* uri = g_filename_to_uri(path, nullptr, nullptr)) {
                url = QString::fromUtf8(uri);
                g_free(uri);
            }
        }
    }
    if (info != nullptr) {
        g_object_unref(info);
    }
    return url;
}

}  // namespace

std::optional<QString> GioDefaultApplications::defaultHandler(const QString& mimeType) {
    return entryUrl(g_app_info_get_default_for_type(mimeType.toUtf8().constData(), FALSE));
}

std::optional<QString> GioDefaultApplications::firstInstalled(const QStringList& desktopIds) {
    for (const QString& id : desktopIds) {
        // Null when no such entry exists or its TryExec program is missing.
        GDesktopAppInfo* info = g_desktop_app_info_new(id.toUtf8().constData());
        if (info == nullptr) {
            continue;
        }
        if (std::optional<QString> url = entryUrl(G_APP_INFO(info))) {
            return url;
        }
    }
    return std::nullopt;
}

}  // namespace vantaro
