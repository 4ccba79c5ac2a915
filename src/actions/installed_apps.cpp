// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "actions/installed_apps.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>

#include "platform/regular_file.h"

namespace vantaro {

namespace {

// Far beyond any application's icon.
constexpr qint64 kMaximumIconBytes = 4 * 1024 * 1024;

QPixmap iconPixmap(const QString& icon) {
    if (icon.isEmpty())
        return {};
    if (!QFileInfo(icon).isAbsolute()) {
        // A name in the icon theme, never a way into other folders.
        if (icon.contains(u'/'))
            return {};
        return QIcon::fromTheme(icon).pixmap(InstalledApps::iconSize, InstalledApps::iconSize);
    }
    // Any user can name a FIFO of theirs here, which QIcon would open and wait on for ever: only
    // a regular file of a sensible size is read, and without waiting.
    const std::optional<QByteArray> data = readRegularFile(icon, kMaximumIconBytes);
    if (!data)
        return {};
    const QImage image = QImage::fromData(*data);
    if (image.isNull())
        return {};
    return QIcon(QPixmap::fromImage(image))
        .pixmap(InstalledApps::iconSize, InstalledApps::iconSize);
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
    : reader_(reader), folders_(std::move(folders)) {
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this] { apps_.reset(); });
}

const std::vector<InstalledApps::App>& InstalledApps::all() {
    if (!apps_) {
        // Watched before the scan, so that a change while scanning brings another.
        watch();
        apps_ = scan();
    }
    return *apps_;
}

// Each folder, or where it is missing the closest folder above it that exists, to notice it
// being made.
void InstalledApps::watch() {
    QStringList watched;
    for (const QString& folder : folders_) {
        QDir dir(folder);
        while (!dir.exists() && !dir.isRoot())
            dir.setPath(QFileInfo(dir.path()).path());
        watched.append(dir.path());
    }
    watched.removeDuplicates();
    if (const QStringList before = watcher_.directories(); !before.isEmpty())
        watcher_.removePaths(before);
    watcher_.addPaths(watched);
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
