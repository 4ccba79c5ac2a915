// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/gnome/gnome_shell_screen_capture.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDateTime>
#include <QImage>
#include <memory>

#include "platform/gnome/gnome_shell_extension_link.h"

namespace vantaro {

namespace {

// Larger files than this are taken for a broken answer.
constexpr off_t kMaxFileBytes = off_t(1) << 30;

// The picture the memory file `fd` holds; null when it holds none.
QImage readPicture(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size <= 0 || info.st_size > kMaxFileBytes)
        return {};
    QByteArray data(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pread(fd, data.data() + done, std::size_t(data.size() - done), done);
        if (n <= 0)
            return {};
        done += n;
    }
    return QImage::fromData(data, "PNG");
}

}  // namespace

GnomeShellScreenCapture::GnomeShellScreenCapture(QDBusConnection bus, Report report,
                                                 QObject* parent)
    : QObject(parent), bus_(std::move(bus)), report_(std::move(report)) {}

void GnomeShellScreenCapture::saveScreenshot() {
    const QDateTime takenAt = QDateTime::currentDateTime();
    const int fd = ::memfd_create("vantaro-screenshot", MFD_CLOEXEC);
    if (fd < 0) {
        keep({}, QStringLiteral("no memory file to take it in"), takenAt, report_);
        return;
    }
    // The call holds a copy of its own of the file.
    auto file = std::shared_ptr<int>(new int(fd), [](const int* f) {
        ::close(*f);
        delete f;
    });
    QDBusMessage call = GnomeShellExtensionLink::extension.method(QStringLiteral("Screenshot"));
    call << QVariant::fromValue(QDBusUnixFileDescriptor(fd));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, int(deadline.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, takenAt, file](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<> reply = *w;
                if (reply.isError()) {
                    keep({},
                         QStringLiteral("GNOME Shell did not take it: ") + reply.error().message(),
                         takenAt, report_);
                    return;
                }
                const QImage image = readPicture(*file);
                keep(image, QStringLiteral("GNOME Shell wrote no picture"), takenAt, report_);
            });
}

}  // namespace vantaro
