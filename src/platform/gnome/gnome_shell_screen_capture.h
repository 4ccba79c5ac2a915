// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

#include "platform/screen_capture.h"

namespace vantaro {

// Asks the program's GNOME Shell extension for a picture of every monitor (its Screenshot,
// which writes a PNG into a memory file handed over with the call) and saves it once the
// extension has answered; meanwhile the program goes on. The Shell's own screenshot service
// answers only the Shell's screenshot tool, and no desktop portal need be installed. When
// the extension refuses or does not answer within `deadline`, or the file cannot be written,
// `report` gets a sentence saying so.
class GnomeShellScreenCapture final : public QObject, public ScreenCapture {
    Q_OBJECT

public:
    using Report = std::function<void(const QString&)>;
    static constexpr std::chrono::milliseconds deadline{10000};

    GnomeShellScreenCapture(QDBusConnection bus, Report report, QObject* parent = nullptr);

    void saveScreenshot() override;

private:
    QDBusConnection bus_;
    Report report_;
};

}  // namespace vantaro
