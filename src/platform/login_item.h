// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vantaro {

// The system's record that starts this program when the user logs in.
class LoginItem {
public:
    enum class Status { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

    virtual ~LoginItem() = default;
    virtual Status status() = 0;
    // Each returns the system's description of the failure, or nothing on success.
    virtual std::optional<QString> registerItem() = 0;
    virtual std::optional<QString> unregisterItem() = 0;
};

// An XDG autostart entry, $XDG_CONFIG_HOME/autostart/vantaro.desktop, whose Exec line is
// the running program's absolute path followed by --startup. Present and starting this
// program: enabled; switched off in the desktop's startup settings (Hidden=true or
// X-GNOME-Autostart-enabled=false): requires approval; anything else there (another program,
// one that is gone, no regular file): not found.
//
// A program that other users could replace is never registered: one in a temporary folder, or
// under a file or folder others can write to (a sticky folder such as /tmp excepted, as long as
// what is ours inside it stays ours). Registering it removes any entry instead and says why.
class XdgAutostartLoginItem final : public LoginItem {
public:
    static QString defaultEntryPath();
    static QStringList defaultTemporaryFolders();
    // The Exec value that starts `program` with --startup, quoted for a desktop entry.
    static QString execLine(const QString& program);
    // The program an Exec value starts (its first argument, unquoted); empty when unreadable.
    static QString programOf(const QByteArray& exec);

    explicit XdgAutostartLoginItem(QString program, QString entryPath = defaultEntryPath(),
                                   QStringList temporaryFolders = defaultTemporaryFolders());

    Status status() override;
    std::optional<QString> registerItem() override;
    std::optional<QString> unregisterItem() override;

private:
    QString program_;
    QString entryPath_;
    QStringList temporaryFolders_;
};

// No record anywhere (the panel drawn without a display): never registered, and registering
// or unregistering leaves nothing behind.
class NullLoginItem final : public LoginItem {
public:
    Status status() override { return Status::notRegistered; }
    std::optional<QString> registerItem() override { return std::nullopt; }
    std::optional<QString> unregisterItem() override { return std::nullopt; }
};

}  // namespace vantaro
