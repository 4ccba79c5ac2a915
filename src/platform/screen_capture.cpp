// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/screen_capture.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace vantaro {

namespace {

// How many alternative names are tried before giving up.
constexpr int kMaxNameAttempts = 1000;

// The process's file creation mask; reading it means setting it, so it is put back at once.
mode_t currentUmask() {
    const mode_t mask = ::umask(0077);
    ::umask(mask);
    return mask;
}

}  // namespace

QString ScreenCapture::defaultFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

QString ScreenCapture::fileName(const QDateTime& takenAt) {
    return takenAt.toString(QStringLiteral("'Screenshot 'yyyy-MM-dd' at 'HH.mm.ss'.png'"));
}

QString ScreenCapture::saveWithoutReplacing(const QImage& image, const QString& folder,
                                            const QString& name) {
    // Written in full under a temporary name, then moved to a free name: a rename that
    // would replace an existing file fails, so a file appearing meanwhile is never lost.
    QTemporaryFile file(folder + QStringLiteral("/.screenshot-XXXXXX.png"));
    if (!file.open() || !image.save(&file, "PNG") || !file.flush())
        return {};
    // Temporary files are private to the owner; a picture is an ordinary document, created
    // with the mode the user's umask gives every new file.
    ::fchmod(file.handle(), 0666 & ~currentUmask());
    const QFileInfo info(name);
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const QString candidate = attempt == 1 ? name
                                               : QStringLiteral("%1 (%2).%3")
                                                     .arg(info.completeBaseName())
                                                     .arg(attempt)
                                                     .arg(info.suffix());
        const QString path = folder + QLatin1Char('/') + candidate;
        if (QFile::exists(path))
            continue;
        if (file.rename(path)) {
            file.setAutoRemove(false);
            return path;
        }
    }
    return {};
}

void ScreenCapture::keep(const QImage& image, const QString& failure, const QDateTime& takenAt,
                         const std::function<void(const QString&)>& report) {
    if (image.isNull()) {
        report(QStringLiteral("cannot take a screenshot: ") + failure);
        return;
    }
    const QString folder = defaultFolder();
    if (saveWithoutReplacing(image, folder, fileName(takenAt)).isEmpty())
        report(QStringLiteral("cannot save the screenshot in ") + folder);
}

}  // namespace vantaro
