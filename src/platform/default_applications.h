// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantaro {

// Which desktop applications the system would use for a job. Answers are the file URLs of
// the applications' desktop entries.
class DefaultApplications {
public:
    virtual ~DefaultApplications() = default;

    // The default handler of a MIME type ("text/calendar", "inode/directory").
    virtual std::optional<QString> defaultHandler(const QString& mimeType) = 0;
    // The first of the desktop entry ids ("org.gnome.Console.desktop") that is installed.
    virtual std::optional<QString> firstInstalled(const QStringList& desktopIds) = 0;
};

// GIO's answers: mimeapps.list and the desktop entries of the XDG data folders.
class GioDefaultApplications final : public DefaultApplications {
public:
    std::optional<QString> defaultHandler(const QString& mimeType) override;
    std::optional<QString> firstInstalled(const QStringList& desktopIds) override;
};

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
