// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "settings/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextStream>
#include <cmath>
#include <cstdio>

#include "platform/regular_file.h"

namespace vantaro {

std::optional<double> SettingsStore::readDouble(const QString& key) const {
    const QVariant v = value(key);
    bool ok = false;
    double d = 0.0;
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
            d = v.toDouble(&ok);
            break;
        case QMetaType::QString:
            d = v.toString().trimmed().toDouble(&ok);
            break;
        default:
            break;
    }
    if (!ok || !std::isfinite(d)) {
        return std::nullopt;
    }
    return d;
}

std::optional<bool> SettingsStore::readBool(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Bool) {
        return v.toBool();
    }
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true"))
            return true;
        if (s == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

std::optional<QByteArray> SettingsStore::readData(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QByteArray) {
        return v.toByteArray();
    }
    return std::nullopt;
}

std::optional<QString> SettingsStore::readString(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QString) {
        return v.toString();
    }
    return std::nullopt;
}

namespace {

// QSettings is the INI codec, but it is never pointed at the user's file: it opens a file with
// a blocking open() (a FIFO there would stop the program), and it guards every save with
// "<file>.lock", which it waits for without end when that lock cannot be removed. It reads a
// private copy in the temporary folder, the file itself read with a bounded, non-blocking
// read, and it writes a new file of its own name, which then replaces the file whole.
QMap<QString, QVariant> decode(const QByteArray& ini) {
    QMap<QString, QVariant> values;
    QTemporaryFile copy;
    if (!copy.open() || copy.write(ini) != ini.size())
        return values;
    copy.close();
    const QSettings settings(copy.fileName(), QSettings::IniFormat);
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

// The file a save replaces: a symbolic link (a dotfile manager's, say) is followed, as QSaveFile
// does, so that it stays a link.
QString fileBehind(const QString& path) {
    QFileInfo file(path);
    for (int depth = 0; depth < 40 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.filePath();
}

}  // namespace

QString FileSettingsStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Vantaro/Vantaro.conf");
}

FileSettingsStore::FileSettingsStore(const QString& path) : path_(path) {
    if (const std::optional<QByteArray> ini = readRegularFile(path_, kMaximumFileBytes))
        values_ = decode(*ini);
}

QVariant FileSettingsStore::value(const QString& key) const {
    return values_.value(key);
}

void FileSettingsStore::setValue(const QString& key, const QVariant& value) {
    values_.insert(key, value);
    save();
}

void FileSettingsStore::remove(const QString& key) {
    values_.remove(key);
    save();
}

// The values stay in memory when a save fails, and the next change writes them all.
void FileSettingsStore::save() const {
    const QString target = fileBehind(path_);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QTemporaryFile copy(target + QStringLiteral(".XXXXXX"));
    bool saved = copy.open();
    if (saved) {
        copy.close();
        QSettings settings(copy.fileName(), QSettings::IniFormat);
        for (auto it = values_.begin(); it != values_.end(); ++it)
            settings.setValue(it.key(), it.value());
        settings.sync();
        saved = settings.status() == QSettings::NoError;
    }
    if (saved && std::rename(QFile::encodeName(copy.fileName()).constData(),
                             QFile::encodeName(target).constData()) == 0) {
        copy.setAutoRemove(false);
        // Saves used to be guarded by this lock; one a killed save left behind is litter.
        QFile::remove(path_ + QStringLiteral(".lock"));
        return;
    }
    QTextStream(stderr) << "vantaro: the settings could not be saved to " << path_
                        << "; they are kept until the next change\n";
}

}  // namespace vantaro
