// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

class QDBusPendingCallWatcher;
class QSocketNotifier;

namespace vantaro {

// One picture read from KWin through org.kde.KWin.ScreenShot2: the call hands KWin the write
// end of a pipe, KWin answers with the image's size and format and writes its raw pixels into
// the pipe, read here as they come, without blocking. KWin grants the interface to programs
// whose installed desktop entry lists org.kde.KWin.ScreenShot2 in
// X-KDE-DBUS-Restricted-Interfaces (or to anyone when KWin runs with
// KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1). Logical coordinates; the picture has the screens'
// own pixels, without the pointer.
class KWinScreenShot : public QObject {
    Q_OBJECT

public:
    // How long KWin has to answer and send every pixel.
    static constexpr std::chrono::milliseconds deadline{10000};

    // Each starts the capture; `finished` follows exactly once, after which the object deletes
    // itself.
    static KWinScreenShot* captureWorkspace(const QDBusConnection& bus, QObject* parent = nullptr);
    static KWinScreenShot* captureArea(const QDBusConnection& bus, const QRect& area,
                                       QObject* parent = nullptr);

    ~KWinScreenShot() override;

signals:
    // The picture, or a null image and a sentence saying what went wrong.
    void finished(const QImage& image, const QString& failure);

private:
    struct Layout {
        int width = 0;
        int height = 0;
        int stride = 0;
        QImage::Format format = QImage::Format_Invalid;
        qsizetype size() const { return qsizetype(stride) * height; }
    };

    KWinScreenShot(const QDBusConnection& bus, QDBusMessage call, QObject* parent);
    void takeReply(QDBusPendingCallWatcher* watcher);
    void readPipe();
    void finishWhenComplete();
    void finish(const QImage& image, const QString& failure);

    int readEnd_ = -1;
    std::unique_ptr<QSocketNotifier> pipe_;
    bool endOfData_ = false;
    QByteArray data_;
    std::optional<Layout> layout_;  // none until KWin answered
    QTimer deadline_;
    bool done_ = false;
};

}  // namespace vantaro
