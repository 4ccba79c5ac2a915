// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <xcb/xcb.h>

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantaro {

// One connection to the X server, owned by one adapter. When the server cannot be reached
// the connection is down and every query answers "nothing".
class XcbConnection {
public:
    // An empty display name means $DISPLAY.
    explicit XcbConnection(const QString& displayName = {});
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    bool isUp() const { return connection_ != nullptr; }
    xcb_connection_t* get() const { return connection_; }
    const xcb_screen_t* screen() const { return screen_; }
    xcb_window_t root() const { return screen_ ? screen_->root : xcb_window_t{XCB_WINDOW_NONE}; }

    // XCB_ATOM_NONE when the atom does not exist yet or the server is unreachable.
    xcb_atom_t atom(const char* name);
    // The 32-bit items of a property of the given type; empty when absent or of another type.
    std::vector<std::uint32_t> property32(xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type);
    // The bytes of an 8-bit text property of any type (STRING, UTF8_STRING...); none when
    // absent or not 8-bit.
    std::optional<std::string> property8(xcb_window_t window, xcb_atom_t property);

private:
    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
};

}  // namespace vantaro
