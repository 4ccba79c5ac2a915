// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <memory>

#include "platform/keyboard_grab_probe.h"

namespace vantaro {

class XcbConnection;

// X11 cannot be asked who holds a grab, but a grab of our own is refused with AlreadyGrabbed
// while another client holds one: a grab of the root window, released in the same breath.
// The focused window is still told that its focus left and came back (FocusOut and FocusIn
// of mode Grab, then Ungrab): the X server sends those for any grab.
// A server that cannot be reached counts as grabbed (nothing should act then).
class X11KeyboardGrabProbe final : public KeyboardGrabProbe {
public:
    // An empty display name means $DISPLAY.
    explicit X11KeyboardGrabProbe(const QString& displayName = {});
    ~X11KeyboardGrabProbe() override;
    bool keyboardGrabbedElsewhere() override;

private:
    std::unique_ptr<XcbConnection> x_;
};

}  // namespace vantaro
