// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/kwin/kwin_screen_shot.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QSocketNotifier>
#include <QVariantMap>
#include <cerrno>

namespace vantaro {

namespace {

// Larger pictures than this are taken for a broken answer.
constexpr qsizetype kMaxImageBytes = qsizetype(1) << 30;

QDBusMessage screenShotCall(const char* method) {
    return QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
        QStringLiteral("org.kde.KWin.ScreenShot2"), QString::fromLatin1(method));
}

QVariantMap options() {
    return {{QStringLiteral("native-resolution"), true}, {QStringLiteral("include-cursor"), false}};
}

}  // namespace

// Returns before any result is known, so the caller can still connect to finished. The object
// deletes itself after that signal and must not be used later.
KWinScreenShot* KWinScreenShot::captureWorkspace(const QDBusConnection& bus, QObject* parent) {
    QDBusMessage call = screenShotCall("CaptureWorkspace");
    call << options();
    return new KWinScreenShot(bus, std::move(call), parent);
}

KWinScreenShot* KWinScreenShot::captureArea(const QDBusConnection& bus, const QRect& area,
                                            QObject* parent) {
    QDBusMessage call = screenShotCall("CaptureArea");
    // The casts choose the D-Bus types: the position goes out as signed integers, the size as
    // unsigned ones.
    call << area.x() << area.y() << uint(area.width()) << uint(area.height()) << options();
    return new KWinScreenShot(bus, std::move(call), parent);
}

KWinScreenShot::KWinScreenShot(const QDBusConnection& bus, QDBusMessage call, QObject* parent)
    : QObject(parent) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        finish({}, QStringLiteral("KWin did not send the screenshot within %1 seconds")
                       .arg(deadline.count() / 1000));
    });
    // Started before anything else can fail or stall, and it covers both the reply and the picture
    // data.
    deadline_.start(deadline);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        // Reported once the caller had a chance to connect.
        QTimer::singleShot(0, this, [this] { finish({}, QStringLiteral("no pipe to read from")); });
        return;
    }
    // The read end is made non-blocking because readPipe() reads until nothing is left; a blocking
    // read would then halt the event loop.
    readEnd_ = fds[0];
    ::fcntl(readEnd_, F_SETFL, ::fcntl(readEnd_, F_GETFL) | O_NONBLOCK);
    pipe_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    connect(pipe_.get(), &QSocketNotifier::activated, this, &KWinScreenShot::readPipe);
    // The end of the data comes only once every copy of the write end is closed: this one, the
    // message's own copy and the one the pending call keeps of the message it sent.
    call << QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]));
    ::close(fds[1]);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, int(deadline.count())), this);
    call = QDBusMessage();
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &KWinScreenShot::takeReply);
}

KWinScreenShot::~KWinScreenShot() {
    // The notifier must stop watching the descriptor before it is closed.
    pipe_.reset();
    if (readEnd_ >= 0)
        ::close(readEnd_);
}

// Takes the picture's description from the reply. The pixels travel through the pipe on their own,
// so they may arrive before or after it.
void KWinScreenShot::takeReply(QDBusPendingCallWatcher* watcher) {
    const QDBusPendingReply<QVariantMap> reply = *watcher;
    watcher->deleteLater();
    if (reply.isError()) {
        finish({}, QStringLiteral("KWin refused the screenshot: %1 (%2)")
                       .arg(reply.error().message(), reply.error().name()));
        return;
    }
    const QVariantMap answer = reply.value();
    Layout layout;
    layout.width = answer.value(QStringLiteral("width")).toInt();
    layout.height = answer.value(QStringLiteral("height")).toInt();
    layout.stride = answer.value(QStringLiteral("stride")).toInt();
    layout.format = QImage::Format(answer.value(QStringLiteral("format")).toInt());
    const int depth = QImage::toPixelFormat(layout.format).bitsPerPixel();
    // A row must hold all its pixels: at 1920 pixels of 32 bits it needs 61440 bits, so a stride
    // of 7680 bytes passes and 7679 does not. The products are taken in qsizetype to keep them
    // from overflowing int.
    if (answer.value(QStringLiteral("type")).toString() != QLatin1String("raw") ||
        layout.width <= 0 || layout.height <= 0 || depth <= 0 ||
        qsizetype(layout.stride) * 8 < qsizetype(layout.width) * depth ||
        layout.size() > kMaxImageBytes) {
        finish({}, QStringLiteral("KWin described the screenshot in a way not understood here"));
        return;
    }
    layout_ = layout;
    data_.reserve(layout.size());
    // The data may be complete already, in which case no further pipe event would come to finish
    // the shot.
    finishWhenComplete();
}

// Drains the pipe until it is empty for now (EAGAIN) or ended. Any other read error counts as the
// end, so a short picture is then reported as partial.
void KWinScreenShot::readPipe() {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(readEnd_, buffer, sizeof buffer);
        if (n > 0) {
            data_.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno != EAGAIN) {
            endOfData_ = true;
            // A pipe at its end stays readable, so the notifier would otherwise fire without pause
            // while the reply is awaited.
            pipe_->setEnabled(false);
        }
        break;
    }
    finishWhenComplete();
}

// Called from both the reply and the pipe, whichever comes last completes the shot. Enough bytes
// suffice without waiting for the end of the data; too few count as a failure only once it has
// ended.
void KWinScreenShot::finishWhenComplete() {
    if (!layout_)
        return;
    if (data_.size() >= layout_->size()) {
        const QImage image(reinterpret_cast<const uchar*>(data_.constData()), layout_->width,
                           layout_->height, layout_->stride, layout_->format);
        // The image only wraps the bytes in data_, which go away with this object, so receivers
        // get a deep copy.
        finish(image.copy(), {});
    } else if (endOfData_) {
        finish({}, QStringLiteral("KWin sent only part of the screenshot"));
    }
}

// The single way out for success and failure. done_ lets only the first outcome through, as a late
// reply can still arrive between the deadline and the deferred deletion.
void KWinScreenShot::finish(const QImage& image, const QString& failure) {
    if (done_)
        return;
    done_ = true;
    deadline_.stop();
    pipe_.reset();
    emit finished(image, failure);
    deleteLater();
}

}  // namespace vantaro
