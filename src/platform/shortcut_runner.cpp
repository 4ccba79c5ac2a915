// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/shortcut_runner.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vantaro {

namespace {

// True for a name that can only mean a file directly inside the folder.
bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

}  // namespace

QString FolderShortcutRunner::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vantaro/shortcuts");
}

FolderShortcutRunner::FolderShortcutRunner(QString folder) : folder_(std::move(folder)) {}

void FolderShortcutRunner::run(const QString& name) {
    if (!isPlainFileName(name))
        return;
    const QFileInfo program(folder_ + QLatin1Char('/') + name);
    if (!program.isFile() || !program.isExecutable())
        return;
    // An absolute path and an argument list: executed directly, no shell, no PATH search.
    QProcess::startDetached(program.absoluteFilePath(), {});
}

}  // namespace vantaro
