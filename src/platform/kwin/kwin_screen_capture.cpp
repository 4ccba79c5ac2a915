// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/kwin/kwin_screen_capture.h"

#include <QDateTime>
#include <QImage>

#include "platform/kwin/kwin_screen_shot.h"

namespace vantaro {

// Starts a workspace capture for each request and returns at once; the result is kept when the
// shot reports back. The time is noted at the request, so a slow answer does not shift it.
KWinScreenCapture::KWinScreenCapture(const QDBusConnection& bus, Report report, QObject* parent)
    : QObject(parent), bus_(bus), report_(std::move(report)) {}

void KWinScreenCapture::saveScreenshot() {
    const QDateTime takenAt = QDateTime::currentDateTime();
    KWinScreenShot* shot = KWinScreenShot::captureWorkspace(bus_, this);
    connect(shot, &KWinScreenShot::finished, this,
            [this, takenAt](const QImage& image, const QString& failure) {
                keep(image, failure, takenAt, report_);
            });
}

}  // namespace vantaro
