#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <vector>

#include "platform/desktop_entry_reader.h"

namespace vantaro {

// The applications a letter can open: the desktop entries of the system's application
// folders, one per display name, sorted the way a file browser sorts. Built on first use and
// kept for the life of the process.
class InstalledApps {
public:
    struct App {
        QUrl url;      // file URL of the desktop entry
        QString name;  // display name
        QPixmap icon;  // 16 x 16; null when the entry has no icon the theme knows
    };

    static constexpr int iconSize = 16;

    // The "applications" folders, earliest first: each of $XDG_DATA_DIRS, the Flatpak
    // exports, then $XDG_DATA_HOME.
    static QStringList defaultFolders();

    explicit InstalledApps(DesktopEntryReader& reader, QStringList folders = defaultFolders());

    const std::vector<App>& all();

private:
    std::vector<App> scan();

    DesktopEntryReader& reader_;
    QStringList folders_;
    std::optional<std::vector<App>> apps_;
};

}  // namespace vantaro
