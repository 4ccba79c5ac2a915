// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>

namespace vantaro {

// Takes a picture of every screen and keeps it as a PNG in the pictures folder, or in the home
// folder when there is none. A file of the same name is never replaced.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // Saves a picture of all screens; a failure leaves nothing behind.
    virtual void saveScreenshot() = 0;

    // The XDG pictures folder when it exists, else the home folder.
    static QString defaultFolder();
    // "Screenshot YYYY-MM-DD at HH.MM.SS.png"
    static QString fileName(const QDateTime& takenAt);
    // Writes `image` as a PNG under `name` in `folder` without replacing a file: when the
    // name is taken, " (2)", " (3)" ... go before the extension. Returns the path written, or
    // an empty text when nothing could be written.
    static QString saveWithoutReplacing(const QImage& image, const QString& folder,
                                        const QString& name);
    // Saves a picture the desktop took at `takenAt` in the default folder, without replacing a
    // file; `report` hears why when there is no picture (`failure` says why) or it cannot be
    // saved.
    static void keep(const QImage& image, const QString& failure, const QDateTime& takenAt,
                     const std::function<void(const QString&)>& report);
};

// Where the session gives programs no way to read the screen: reports that nothing was taken.
class NullScreenCapture final : public ScreenCapture {
public:
    explicit NullScreenCapture(std::function<void(const QString&)> report)
        : report_(std::move(report)) {}
    void saveScreenshot() override {
        report_(
            QStringLiteral("No screenshot was taken: this session gives programs no way to "
                           "read the screen."));
    }

private:
    std::function<void(const QString&)> report_;
};

}  // namespace vantaro
