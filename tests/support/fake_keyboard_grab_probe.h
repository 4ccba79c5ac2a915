// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "platform/keyboard_grab_probe.h"

namespace vantaro {

// In-memory stand-in for tests.
class FakeKeyboardGrabProbe final : public KeyboardGrabProbe {
public:
    bool keyboardGrabbedElsewhere() override {
        ++asked;
        return grabbed;
    }
    bool grabbed = false;
    int asked = 0;
};

}  // namespace vantaro
