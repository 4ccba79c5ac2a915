// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vantaro {

// Whether the user's session is the active, unlocked one.
class SessionWatcher : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual bool isActive() const = 0;

signals:
    // The session stopped being active (another user switched in, or it was locked).
    void resignedActive();
    // The session is active and unlocked again.
    void becameActive();
};

// systemd-logind: this process's session (else the user's display session), active when its
// Active property is true and its LockedHint false, followed through PropertiesChanged.
// Without logind the session counts as active.
class LogindSessionWatcher final : public SessionWatcher {
    Q_OBJECT

public:
    explicit LogindSessionWatcher(QDBusConnection bus = QDBusConnection::systemBus(),
                                  QObject* parent = nullptr);
    bool isActive() const override { return active_ && !locked_; }

private slots:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated);

private:
    void follow(const QString& sessionPath);
    void readProperties();
    void apply(const QVariantMap& properties);

    QDBusConnection bus_;
    QString sessionPath_;
    bool active_ = true;
    bool locked_ = false;
};

}  // namespace vantaro
