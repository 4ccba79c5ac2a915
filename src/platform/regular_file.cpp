// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace vantaro {

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maximumBytes) {
    // Non-blocking, so that opening a FIFO does not wait for a writer; the type is then read
    // from the open file itself, so nothing can be swapped in between.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> content;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maximumBytes) {
        QByteArray data(qsizetype(maximumBytes + 1), Qt::Uninitialized);
        qint64 total = 0;
        while (total < data.size()) {
            const ssize_t n = ::read(fd, data.data() + total, size_t(data.size() - total));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    content = data.left(qsizetype(total));
                break;
            }
            total += n;
        }
        if (total > maximumBytes)
            content.reset();
    }
    ::close(fd);
    return content;
}

}  // namespace vantaro
