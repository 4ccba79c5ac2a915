// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// GIO comes before Qt: one of its structs has a member named like Qt's "signals" keyword.
#include <gio/gdesktopappinfo.h>

#include "platform/desktop_entry_reader.h"

#include <QFile>

#include "platform/regular_file.h"

namespace vantaro {

namespace {

// Reads a desktop entry through GIO and reduces it to a name and one icon string. read() loads and
// filters the entry, then iconOf() picks a themed name or a file path, or returns an empty string
// for no icon or another kind.
QString iconOf(GAppInfo* info) {
    GIcon* icon = g_app_info_get_icon(info);
    if (G_IS_THEMED_ICON(icon)) {
        const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
        // GIO lists the names in order of preference, so the first is the most specific.
        if (names && names[0])
            return QString::fromUtf8(names[0]);
    } else if (G_IS_FILE_ICON(icon)) {
        // Null when the file has no local path; g_free() accepts that.
        gchar* path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)));
        const QString result = path ? QFile::decodeName(path) : QString();
        g_free(path);
        return result;
    }
    return {};
}

}  // namespace

std::optional<DesktopEntry> GioDesktopEntryReader::read(const QString& path) {
    // Read here rather than by GIO, which would open a FIFO and wait, and read a file of any size.
    const std::optional<QByteArray> text = readRegularFile(path, kMaximumEntryBytes);
    if (!text)
        return std::nullopt;
    GKeyFile* keys = g_key_file_new();
    GDesktopAppInfo* desktopInfo =
        g_key_file_load_from_data(keys, text->constData(), gsize(text->size()), G_KEY_FILE_NONE,
                                  nullptr)
            ? g_desktop_app_info_new_from_keyfile(keys)
            : nullptr;
    g_key_file_unref(keys);
    if (!desktopInfo)
        return std::nullopt;
    GAppInfo* info = G_APP_INFO(desktopInfo);
    std::optional<DesktopEntry> entry;
    if (g_app_info_should_show(info) && !g_desktop_app_info_get_is_hidden(desktopInfo)) {
        entry = DesktopEntry{QString::fromUtf8(g_app_info_get_name(info)), iconOf(info)};
    }
    g_object_unref(desktopInfo);
    return entry;
}

}  // namespace vantaro
