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
    // The release goes out with the grab, before its answer is awaited: the server takes it
    // straight after the grab, so a key pressed meanwhile is not taken from the focused program
    // for a round trip. A release without a grab of ours is ignored.
    const xcb_grab_keyboard_cookie_t cookie = xcb_grab_keyboard(
        c, 0, x_->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_generic_error_t* error = nullptr;
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(c, cookie, &error);
    std::free(error);
    // Keys that came while the grab lasted, if any: nothing here reads them.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c))
        std::free(event);
    if (!reply)
        return true;
    const std::uint8_t status = reply->status;
    std::free(reply);
    return status == XCB_GRAB_STATUS_ALREADY_GRABBED || status == XCB_GRAB_STATUS_FROZEN;
}

}  // namespace vantaro
