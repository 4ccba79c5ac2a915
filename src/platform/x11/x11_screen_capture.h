// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QImage>
#include <QString>
#include <memory>

#include "platform/screen_capture.h"

namespace vantaro {

class XcbConnection;

// Grabs the whole root window.
class X11ScreenCapture final : public ScreenCapture {
public:
    // An empty display name means $DISPLAY.
    explicit X11ScreenCapture(const QString& displayName = {});
    ~X11ScreenCapture() override;

    void saveScreenshot() override;

private:
    QImage grabRoot();

    std::unique_ptr<XcbConnection> x_;
};

}  // namespace vantaro
