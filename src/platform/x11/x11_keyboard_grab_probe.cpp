// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/x11_keyboard_grab_probe.h"

#include <cstdlib>

#include "platform/x11/xcb_connection.h"

namespace vantaro {

X11KeyboardGrabProbe::X11KeyboardGrabProbe(const QString& displayName)
    : x_(std::make_unique<XcbConnection>(displayName)) {}

X11KeyboardGrabProbe::~X11KeyboardGrabProbe() = default;

bool X11KeyboardGrabProbe::keyboardGrabbedElsewhere() {
    xcb_connection_t* c = x_->get();
    if (!c || xcb_connection_has_error(c))
        return true;
    xcb_grab_keyboard_reply_t* reply =
        xcb_grab_keyboard_reply(c,
                                xcb_grab_keyboard(c, 0, x_->root(), XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    if (!reply)
        return true;
    const std::uint8_t status = reply->status;
    std::free(reply);
    if (status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_flush(c);
        return false;
    }
    return status == XCB_GRAB_STATUS_ALREADY_GRABBED || status == XCB_GRAB_STATUS_FROZEN;
}

}  // namespace vantaro
