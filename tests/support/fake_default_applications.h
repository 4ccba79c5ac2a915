// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QMap>

#include "platform/default_applications.h"

namespace vantaro {

// In-memory stand-in for tests.
class FakeDefaultApplications final : public DefaultApplications {
public:
    std::optional<QString> defaultHandler(const QString& mimeType) override {
        if (!handlers.contains(mimeType))
            return std::nullopt;
        return handlers.value(mimeType);
    }
    std::optional<QString> firstInstalled(const QStringList& desktopIds) override {
        for (const QString& id : desktopIds) {
            if (installed.contains(id))
                return installed.value(id);
        }
        return std::nullopt;
    }

    QMap<QString, QString> handlers;   // MIME type -> entry URL
    QMap<QString, QString> installed;  // desktop id -> entry URL
};

}  // namespace vantaro
