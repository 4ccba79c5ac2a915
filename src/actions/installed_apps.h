// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QFileSystemWatcher>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <vector>

#include "platform/desktop_entry_reader.h"

namespace vantaro {

// The applications a letter can open: the desktop entries of the application folders in XDG
// precedence, one per desktop-file ID (the file name), sorted the way a file browser sorts.
// The first file with an ID wins, so an entry the user hid in their own folder hides the
// system's entry of that ID too. Built on first use, and again on the first use after a file
// is added to, removed from or renamed in one of the folders (or a missing folder appears).
// Entries larger than the reader's cap are left out.
class InstalledApps {
public:
    struct App {
        QUrl url;      // file URL of the desktop entry
        QString id;    // desktop-file ID
        QString name;  // display name
        QPixmap icon;  // 16 x 16; null when the entry has no icon the theme knows
    };

    static constexpr int iconSize = 16;

    // The "applications" folders, the one that wins first: $XDG_DATA_HOME, each of
    // $XDG_DATA_DIRS in order, then the Flatpak exports (the user's, then the system's).
    static QStringList defaultFolders();

    explicit InstalledApps(DesktopEntryReader& reader, QStringList folders = defaultFolders());

    const std::vector<App>& all();
    // The catalogue's entry with the desktop-file ID of `application` (a desktop entry's file
    // URL, wherever it lies); none when the catalogue lists no such application.
    const App* find(const QUrl& application);

private:
    void watch();
    std::vector<App> scan();

    DesktopEntryReader& reader_;
    QStringList folders_;
    QFileSystemWatcher watcher_;
    std::optional<std::vector<App>> apps_;  // none when a folder changed since the last scan
};

}  // namespace vantaro
