// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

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

// No applications at all (the panel drawn without a display): every answer is none.
class NullDefaultApplications final : public DefaultApplications {
public:
    std::optional<QString> defaultHandler(const QString&) override { return std::nullopt; }
    std::optional<QString> firstInstalled(const QStringList&) override { return std::nullopt; }
};

}  // namespace vantaro
