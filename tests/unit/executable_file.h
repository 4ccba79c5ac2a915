// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace vantaro::testing {

// Writes an executable file (a script for the tests' own stand-in programs).
inline bool writeExecutable(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(QDir::cleanPath(path)).absolutePath());
    QFile file(QDir::cleanPath(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ExeOwner);
}

// A stand-in program that records how it was called: each run appends one line with its
// arguments, separated by spaces, to `marker`.
inline bool writeRecordingProgram(const QString& path, const QString& marker) {
    return writeExecutable(path,
                           "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + marker.toLocal8Bit() + "'\n");
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace vantaro::testing
