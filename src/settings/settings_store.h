// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>
#include <optional>

namespace vantaro {

// The persistent key-value store behind every setting. Reads are strict: a value of the
// wrong type (a hand-edited "trailLength=abc", a non-finite number, text in a Boolean key)
// reads as absent, so the caller falls back to its default. Reading never writes.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual QVariant value(const QString& key) const = 0;  // invalid when absent
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;

    std::optional<double> readDouble(const QString& key) const;
    std::optional<bool> readBool(const QString& key) const;
    std::optional<QByteArray> readData(const QString& key) const;
    std::optional<QString> readString(const QString& key) const;
};

// The store in memory, for tests and for runs that must not touch the user's files.
class MemorySettingsStore final : public SettingsStore {
public:
    QVariant value(const QString& key) const override { return values_.value(key); }
    void setValue(const QString& key, const QVariant& value) override {
        values_.insert(key, value);
    }
    void remove(const QString& key) override { values_.remove(key); }
    bool isEmpty() const { return values_.isEmpty(); }

private:
    QMap<QString, QVariant> values_;
};

// The store on disk: an INI file, written (atomically) at every change. The file is read only
// when it is a regular file of at most `kMaximumFileBytes` (a FIFO there must not stop the
// program); what it held otherwise reads as empty, and the next change replaces it.
class FileSettingsStore final : public SettingsStore {
public:
    static constexpr qint64 kMaximumFileBytes = 4 * 1024 * 1024;

    // $XDG_CONFIG_HOME/Vantaro/Vantaro.conf
    static QString defaultPath();

    explicit FileSettingsStore(const QString& path = defaultPath());

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    QString path() const { return path_; }

private:
    void save() const;

    QString path_;
    QMap<QString, QVariant> values_;
};

}  // namespace vantaro
