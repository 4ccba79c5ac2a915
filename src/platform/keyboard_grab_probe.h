// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

namespace vantaro {

// Whether another client holds the keyboard: screen lockers and some prompts grab it so that
// everything typed goes to them alone.
class KeyboardGrabProbe {
public:
    virtual ~KeyboardGrabProbe() = default;
    virtual bool keyboardGrabbedElsewhere() = 0;
};

// Where no window system can be asked about keyboard grabs: nobody holds one.
class NullKeyboardGrabProbe final : public KeyboardGrabProbe {
public:
    bool keyboardGrabbedElsewhere() override { return false; }
};

}  // namespace vantaro
