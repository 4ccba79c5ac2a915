// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>

class QDBusMessage;

namespace vantaro {

// An object on the session bus that the program calls: the name owning it, its path and the
// interface of the calls.
struct BusObject {
    const char* service;
    const char* path;
    const char* interface;

    // A call of `method` on it, which starts no one when nobody owns the name.
    QDBusMessage method(const QString& name) const;
};

}  // namespace vantaro
