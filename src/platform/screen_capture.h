// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

namespace vantaro {

// Takes a picture of every screen and keeps it as a file.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // Saves a picture of all screens; a failure leaves nothing behind.
    virtual void saveScreenshot() = 0;
};

}  // namespace vantaro
