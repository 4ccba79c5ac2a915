// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/login_item.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/regular_file.h"

namespace vantaro {

namespace {

constexpr const char* kGroup = "Desktop Entry";
// Far beyond any autostart entry.
constexpr qint64 kMaximumEntryBytes = 64 * 1024;

bool isRunnable(const QString& program) {
    if (program.isEmpty())
        return false;
    if (!QFileInfo(program).isAbsolute()) {
        return !QStandardPaths::findExecutable(program).isEmpty();
    }
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable();
}

bool sameProgram(const QString& a, const QString& b) {
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

// The place that makes `program` unsafe to start at login, if any: a temporary folder, or a
// file or folder on its path that someone other than us (or root) owns or may write to.
std::optional<QString> unsafePlace(const QString& program, const QStringList& temporaryFolders) {
    const QString path = QFileInfo(program).canonicalFilePath();
    if (path.isEmpty())
        return program;
    for (const QString& folder : temporaryFolders) {
        const QString temporary = QFileInfo(folder).canonicalFilePath();
        if (!temporary.isEmpty() &&
            (path.startsWith(temporary + u'/') || temporary == QLatin1String("/")))
            return temporary;
    }
    const uid_t me = ::geteuid();
    for (QString place = path;; place = QFileInfo(place).path()) {
        struct stat info {};
        if (::lstat(QFile::encodeName(place).constData(), &info) != 0)
            return place;
        const bool othersOwn = info.st_uid != me && info.st_uid != 0;
        // In a sticky folder only an entry's owner may replace it, and every entry on the
        // path is checked for its owner.
        const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 &&
                                 !(S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX));
        if (othersOwn || othersWrite)
            return place;
        if (place == QLatin1String("/"))
            return std::nullopt;
    }
}

}  // namespace

QStringList XdgAutostartLoginItem::defaultTemporaryFolders() {
    return {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"),
            QStringLiteral("/dev/shm")};
}

QString XdgAutostartLoginItem::programOf(const QByteArray& exec) {
    gchar** argv = nullptr;
    if (!g_shell_parse_argv(exec.constData(), nullptr, &argv, nullptr))
        return {};
    QString program = QFile::decodeName(argv[0]);
    g_strfreev(argv);
    // Undo the literal-percent field code.
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

QString XdgAutostartLoginItem::defaultEntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/vantaro.desktop");
}

QString XdgAutostartLoginItem::execLine(const QString& program) {
    // Desktop-entry quoting: the whole argument in double quotes, a backslash before each
    // double quote, backquote, dollar and backslash, and % doubled (no field code).
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return QStringLiteral("\"%1\" --startup").arg(quoted);
}

XdgAutostartLoginItem::XdgAutostartLoginItem(QString program, QString entryPath,
                                             QStringList temporaryFolders)
    : program_(std::move(program)),
      entryPath_(std::move(entryPath)),
      temporaryFolders_(std::move(temporaryFolders)) {}

LoginItem::Status XdgAutostartLoginItem::status() {
    const QFileInfo entry(entryPath_);
    if (!entry.exists() && !entry.isSymLink())
        return Status::notRegistered;
    const std::optional<QByteArray> text = readRegularFile(entryPath_, kMaximumEntryBytes);
    if (!text)
        return Status::notFound;
    GKeyFile* file = g_key_file_new();
    Status result = Status::notFound;
    if (g_key_file_load_from_data(file, text->constData(), gsize(text->size()), G_KEY_FILE_NONE,
                                  nullptr)) {
        const bool hidden = g_key_file_get_boolean(file, kGroup, "Hidden", nullptr);
        GError* missing = nullptr;
        const bool autostartEnabled =
            g_key_file_get_boolean(file, kGroup, "X-GNOME-Autostart-enabled", &missing) || missing;
        g_clear_error(&missing);
        gchar* exec = g_key_file_get_string(file, kGroup, "Exec", nullptr);
        if (hidden || !autostartEnabled) {
            result = Status::requiresApproval;
        } else if (exec) {
            const QString program = programOf(exec);
            if (isRunnable(program) && sameProgram(program, program_))
                result = Status::enabled;
        }
        g_free(exec);
    }
    g_key_file_free(file);
    return result;
}

std::optional<QString> XdgAutostartLoginItem::registerItem() {
    if (const std::optional<QString> place = unsafePlace(program_, temporaryFolders_)) {
        // An entry already there would start whatever others put at that path.
        if (status() != Status::notRegistered)
            QFile::remove(entryPath_);
        return QStringLiteral(
                   "Vantaro can’t start at login from here: other users can change "
                   "%1. Install Vantaro in a folder only you can change.")
            .arg(*place);
    }
    GKeyFile* file = g_key_file_new();
    g_key_file_set_string(file, kGroup, "Type", "Application");
    g_key_file_set_string(file, kGroup, "Name", "Vantaro");
    const QString program = QFileInfo(program_).canonicalFilePath();
    g_key_file_set_string(file, kGroup, "Exec", execLine(program).toUtf8().constData());
    g_key_file_set_boolean(file, kGroup, "Terminal", false);
    g_key_file_set_boolean(file, kGroup, "X-GNOME-Autostart-enabled", true);
    gsize length = 0;
    gchar* text = g_key_file_to_data(file, &length, nullptr);
    const QByteArray data(text, static_cast<qsizetype>(length));
    g_free(text);
    g_key_file_free(file);

    // A failure here is reported by opening the file below, with the system's own words.
    QDir().mkpath(QFileInfo(entryPath_).absolutePath());
    QSaveFile save(entryPath_);
    if (!save.open(QIODevice::WriteOnly) || save.write(data) != data.size() || !save.commit()) {
        return save.errorString();
    }
    return std::nullopt;
}

std::optional<QString> XdgAutostartLoginItem::unregisterItem() {
    QFile entry(entryPath_);
    if (!entry.remove())
        return entry.errorString();
    return std::nullopt;
}

}  // namespace vantaro
