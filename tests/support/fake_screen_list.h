// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "platform/screen_list.h"

namespace vantaro {

// In-memory stand-in for tests.
class FakeScreenList final : public ScreenList {
    Q_OBJECT

public:
    using ScreenList::ScreenList;
    std::vector<ScreenInfo> screens() const override { return screens_; }
    void setScreens(std::vector<ScreenInfo> screens) {
        screens_ = std::move(screens);
        emit changed();
    }

private:
    std::vector<ScreenInfo> screens_;
};

}  // namespace vantaro
