// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "actions/installed_apps.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>

namespace vantaro {

namespace {

// Builds the application list from desktop entry files and looks entries up in it by file name.
// The folder list is fixed at construction; the first call to all(), or the first find() for a
// local file, runs scan(), which reads the entries, loads their icons and sorts them by name.
// Later calls reuse that cached vector, and since nothing refills it, a pointer from find() stays
// good as long as the object lives.
QPixmap iconPixmap(const QString& icon) {
    if (icon.isEmpty())
        return {};
    // The icon may be given as a file or as a theme name; only an absolute path is taken as a
    // file.
    const QIcon qicon = QFileInfo(icon).isAbsolute() ? QIcon(icon) : QIcon::fromTheme(icon);
    return qicon.pixmap(InstalledApps::iconSize, InstalledApps::iconSize);
}

}  // namespace

QStringList InstalledApps::defaultFolders() {
    QStringList dataDirs;
    for (const QString& dir :
         qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts)) {
        // The XDG rules say to ignore relative paths here; one would also depend on the working
        // directory.
        if (QDir::isAbsolutePath(dir))
            dataDirs.append(dir);
    }
    // Also reached when the variable held nothing but relative paths, which were dropped above.
    if (dataDirs.isEmpty()) {
        dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    }
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    dataDirs.prepend(dataHome);
    dataDirs.append(dataHome + QStringLiteral("/flatpak/exports/share"));
    dataDirs.append(QStringLiteral("/var/lib/flatpak/exports/share"));
    QStringList folders;
    for (const QString& dir : dataDirs)
        folders.append(dir + QStringLiteral("/applications"));
    return folders;
}

InstalledApps::InstalledApps(DesktopEntryReader& reader, QStringList folders)
    : reader_(reader), folders_(std::move(folders)) {}

const std::vector<InstalledApps::App>& InstalledApps::all() {
    if (!apps_)
        apps_ = scan();
    return *apps_;
}

const InstalledApps::App* InstalledApps::find(const QUrl& application) {
    if (!application.isLocalFile())
        return nullptr;
    const QString id = application.fileName();
    const std::vector<App>& apps = all();
    const auto it =
        std::find_if(apps.begin(), apps.end(), [&](const App& app) { return app.id == id; });
    return it != apps.end() ? &*it : nullptr;
}

std::vector<InstalledApps::App> InstalledApps::scan() {
    std::vector<App> apps;
    QSet<QString> seen;
    for (const QString& folder : folders_) {
        // Direct entries only; a missing or unreadable folder lists nothing.
        const QStringList names = QDir(folder).entryList(
            {QStringLiteral("*.desktop")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
        for (const QString& name : names) {
            // The first file of an ID wins, even one that is not to be shown.
            if (seen.contains(name))
                continue;
            // Recorded before the entry is read, so an ID whose entry the reader turns down still
            // blocks files of that name in later folders.
            seen.insert(name);
            const QString path = folder + QLatin1Char('/') + name;
            const std::optional<DesktopEntry> entry = reader_.read(path);
            if (!entry)
                continue;
            apps.push_back(
                App{QUrl::fromLocalFile(path), name, entry->name, iconPixmap(entry->icon)});
        }
    }
    // The C locale compares code points and ignores the numeric mode; English collation is
    // what a file browser shows there.
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    // Digits compare by value: "App 2" comes before "App 10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so names the collator finds equal keep folder precedence, then file-name order.
    std::stable_sort(apps.begin(), apps.end(), [&](const App& a, const App& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return apps;
}

}  // namespace vantaro
