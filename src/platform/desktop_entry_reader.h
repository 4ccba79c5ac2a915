// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace vantaro {

// What the application menu shows of one desktop entry.
struct DesktopEntry {
    QString name;  // the localised Name
    QString icon;  // a themed icon name, or an absolute image path; may be empty
};

// Reads desktop entries (*.desktop files of applications).
class DesktopEntryReader {
public:
    virtual ~DesktopEntryReader() = default;
    // Nothing for an unreadable file, an entry that is not an application, one whose program
    // is missing, and one that asks not to be shown (NoDisplay, Hidden, OnlyShowIn, NotShowIn).
    virtual std::optional<DesktopEntry> read(const QString& path) = 0;
};

// GIO's reading of desktop entries, the same one the desktop's own menus use. Only a regular
// file of at most `kMaximumEntryBytes` is read; anything else there reads as nothing.
class GioDesktopEntryReader final : public DesktopEntryReader {
public:
    // Hundreds of times the largest entry with all its translations.
    static constexpr qint64 kMaximumEntryBytes = 1024 * 1024;

    std::optional<DesktopEntry> read(const QString& path) override;
};

}  // namespace vantaro
