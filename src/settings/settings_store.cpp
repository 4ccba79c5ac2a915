// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "settings/settings_store.h"

#include <QLockFile>
#include <QStandardPaths>
#include <cmath>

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

// QSettings replaces the file through a temporary, so a crash leaves the old file or the new
// one. It guards that with "<file>.lock"; a process killed after creating the lock and before
// writing its owner into it leaves a lock that QLockFile calls stale only after 30 seconds, and
// the next save would wait that long. Only one Vantaro saves this file, so an abandoned lock is
// taken away once it is a second old.
void save(QSettings& settings) {
    constexpr int kAbandonedAfterMs = 1000;
    QLockFile abandoned(settings.fileName() + QStringLiteral(".lock"));
    abandoned.setStaleLockTime(kAbandonedAfterMs);
    if (abandoned.tryLock(2 * kAbandonedAfterMs))
        abandoned.unlock();
    settings.sync();
}

}  // namespace

QString FileSettingsStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Vantaro/Vantaro.conf");
}

FileSettingsStore::FileSettingsStore(const QString& path)
    : settings_(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

QVariant FileSettingsStore::value(const QString& key) const {
    return settings_->value(key);
}

void FileSettingsStore::setValue(const QString& key, const QVariant& value) {
    settings_->setValue(key, value);
    save(*settings_);
}

void FileSettingsStore::remove(const QString& key) {
    settings_->remove(key);
    save(*settings_);
}

}  // namespace vantaro
