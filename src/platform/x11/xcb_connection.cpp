// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/xcb_connection.h"

#include <cstdlib>
#include <cstring>

namespace vantaro {

namespace {

// Upper bound on the items read from one property (client lists of very busy desktops fit).
constexpr std::uint32_t kMaxPropertyItems = 16384;

}  // namespace

// Leaves connection_ and screen_ either both set or both null, so isUp() also vouches for
// screen().
XcbConnection::XcbConnection(const QString& displayName) {
    const QByteArray name = displayName.toLocal8Bit();
    int screenNumber = 0;
    connection_ = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    // xcb_connect() returns an object even on failure, and that object still has to be released
    // with xcb_disconnect().
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // The screen number comes from the display name: for ":0.1" it is 1, so the loop steps once.
    // Running past the last screen leaves rem at 0 and counts as no connection.
    for (int i = 0; it.rem > 0 && i < screenNumber; ++i) {
        xcb_screen_next(&it);
    }
    if (it.rem == 0) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    screen_ = it.data;
}

XcbConnection::~XcbConnection() {
    if (connection_)
        xcb_disconnect(connection_);
}

xcb_atom_t XcbConnection::atom(const char* name) {
    if (!connection_)
        return XCB_ATOM_NONE;
    xcb_generic_error_t* error = nullptr;
    // The 1 asks for existing atoms only, so looking up an unknown name does not create it on the
    // server.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
        &error);
    std::free(error);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

std::vector<std::uint32_t> XcbConnection::property32(xcb_window_t window, xcb_atom_t property,
                                                     xcb_atom_t type) {
    std::vector<std::uint32_t> items;
    if (!connection_ || window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE)
        return items;
    // A window may vanish between two requests; its error is dropped here, not left queued.
    xcb_generic_error_t* error = nullptr;
    // Offset and length are in 32-bit units, so at most 16384 items (65536 bytes) come back and a
    // longer property is cut there.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, type, 0, kMaxPropertyItems),
        &error);
    std::free(error);
    if (!reply)
        return items;
    // For a property of another type the server reports the actual type and sends no value, so
    // both type and format are checked before the data is read.
    if (reply->type == type && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // The length is in bytes: 12 bytes make 3 items.
        const int count = xcb_get_property_value_length(reply) / 4;
        items.assign(data, data + count);
    }
    std::free(reply);
    return items;
}

// The optional keeps an existing but empty property (an empty string) apart from an absent one.
std::optional<std::string> XcbConnection::property8(xcb_window_t window, xcb_atom_t property) {
    if (!connection_ || window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, window, property,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxPropertyItems),
                               &error);
    std::free(error);
    if (!reply)
        return std::nullopt;
    std::optional<std::string> text;
    if (reply->type != XCB_ATOM_NONE && reply->format == 8) {
        // The value is not null-terminated, so its length is passed along; zero bytes inside it
        // are kept.
        text.emplace(static_cast<const char*>(xcb_get_property_value(reply)),
                     std::size_t(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
    return text;
}

}  // namespace vantaro
