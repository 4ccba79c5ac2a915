// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// GIO comes before Qt: one of its structs has a member named like Qt's "signals" keyword.
#include <gio/gio.h>

#include "platform/uri_opener.h"

namespace vantaro {

void GioUriOpener::open(const QString& uri) {
    GError* error = nullptr;
    g_app_info_launch_default_for_uri(uri.toUtf8().constData(), nullptr, &error);
    g_clear_error(&error);
}

}  // namespace vantaro
