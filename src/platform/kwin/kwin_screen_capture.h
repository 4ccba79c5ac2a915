// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/screen_capture.h"

namespace vantaro {

// Asks KWin for a picture of the whole workspace (KWinScreenShot) and saves it once it has
// arrived; meanwhile the program goes on. When KWin refuses or does not answer in time, or the
// file cannot be written, `report` gets a sentence saying so.
class KWinScreenCapture final : public QObject, public ScreenCapture {
    Q_OBJECT

public:
    using Report = std::function<void(const QString&)>;

    KWinScreenCapture(const QDBusConnection& bus, Report report, QObject* parent = nullptr);

    void saveScreenshot() override;

private:
    QDBusConnection bus_;
    Report report_;
};

}  // namespace vantaro
