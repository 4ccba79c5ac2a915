// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "platform/screen_capture.h"

namespace vantaro {

// In-memory stand-in for tests: counts the screenshots.
class FakeScreenCapture final : public ScreenCapture {
public:
    void saveScreenshot() override { ++screenshots; }
    int screenshots = 0;
};

}  // namespace vantaro
