// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>

namespace vantaro {

// Runs a named shortcut: a program the user keeps in a folder of their own.
class ShortcutRunner {
public:
    virtual ~ShortcutRunner() = default;
    // Starts the shortcut and returns at once; an unknown name does nothing.
    virtual void run(const QString& name) = 0;
};

// Shortcuts are the executable files directly inside one folder,
// $XDG_CONFIG_HOME/vantaro/shortcuts by default. A name must be a plain file name of that
// folder; the program is started with no arguments, detached, and never through a shell.
class FolderShortcutRunner final : public ShortcutRunner {
public:
    static QString defaultFolder();

    explicit FolderShortcutRunner(QString folder = defaultFolder());
    void run(const QString& name) override;

private:
    QString folder_;
};

}  // namespace vantaro
