// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QUrl>

namespace vantaro {

// Starts an installed application.
class ApplicationLauncher {
public:
    virtual ~ApplicationLauncher() = default;
    // `application` is the file URL of the application's desktop entry. Returns once it is
    // started; anything that cannot be started is ignored.
    virtual void launch(const QUrl& application) = 0;
};

// GIO launches the desktop entry: it expands the Exec field codes itself, honours
// Terminal=true and never goes through a shell.
class GioApplicationLauncher final : public ApplicationLauncher {
public:
    void launch(const QUrl& application) override;
};

}  // namespace vantaro
