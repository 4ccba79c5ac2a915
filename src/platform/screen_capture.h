// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <functional>

namespace vantaro {

// Takes a picture of every screen and keeps it as a file.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // Saves a picture of all screens; a failure leaves nothing behind.
    virtual void saveScreenshot() = 0;
};

// Where the session gives programs no way to read the screen: reports that nothing was taken.
class NullScreenCapture final : public ScreenCapture {
public:
    explicit NullScreenCapture(std::function<void(const QString&)> report)
        : report_(std::move(report)) {}
    void saveScreenshot() override {
        report_(
            QStringLiteral("No screenshot was taken: this session gives programs no way to "
                           "read the screen."));
    }

private:
    std::function<void(const QString&)> report_;
};

}  // namespace vantaro
