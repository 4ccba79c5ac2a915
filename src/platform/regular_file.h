// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vantaro {

// The content of the regular file at `path` (links followed), when it holds at most
// `maximumBytes`. Anything else there (nothing, a folder, a FIFO, a device, a larger file)
// gives none, without waiting on it or reading more than `maximumBytes` + 1 bytes.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maximumBytes);

}  // namespace vantaro
