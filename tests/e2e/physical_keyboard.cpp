// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "e2e/physical_keyboard.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>

namespace vantaro::e2e {

// Injects key events through XTest on a slave keyboard that is not an XTest device, and reads key
// state back from the core keymap. The constructor connects and stores that keyboard's id; press
// and release hand an event type to send, which looks up the keycode and waits for the server.
// This struct owns the connection and the key symbol table. If connecting fails, the table stays
// null and the device id 0, and send does nothing.
struct PhysicalKeyboard::Xcb {
    xcb_connection_t* c = nullptr;
    xcb_key_symbols_t* symbols = nullptr;
    ~Xcb() {
        if (symbols)
            xcb_key_symbols_free(symbols);
        // The symbol table was allocated for this connection, so it is freed first.
        xcb_disconnect(c);
    }
};

PhysicalKeyboard::PhysicalKeyboard(const QString& display) : x_(std::make_unique<Xcb>()) {
    x_->c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect never returns null; a failed connection object must still be disconnected, which
    // the Xcb destructor does.
    if (xcb_connection_has_error(x_->c))
        return;
    x_->symbols = xcb_key_symbols_alloc(x_->c);
    // The first keyboard attached to the core keyboard that is not an XTest device.
    static constexpr char kXTestDevice[] = "XTEST Device";
    free(xcb_input_xi_query_version_reply(x_->c, xcb_input_xi_query_version(x_->c, 2, 0), nullptr));
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        x_->c, xcb_intern_atom(x_->c, 1, std::strlen(kXTestDevice), kXTestDevice), nullptr);
    xcb_input_xi_query_device_reply_t* devices = xcb_input_xi_query_device_reply(
        x_->c, xcb_input_xi_query_device(x_->c, XCB_INPUT_DEVICE_ALL), nullptr);
    for (auto it = xcb_input_xi_query_device_infos_iterator(devices);
         atom && devices && it.rem && !device_; xcb_input_xi_device_info_next(&it)) {
        // Master keyboards and floating devices report other types.
        if (it.data->type != XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD)
            continue;
        xcb_input_xi_get_property_reply_t* xtest = xcb_input_xi_get_property_reply(
            x_->c,
            xcb_input_xi_get_property(x_->c, it.data->deviceid, 0, atom->atom, XCB_ATOM_ANY, 0, 1),
            nullptr);
        // Type None in a reply means the device lacks the property; a failed request proves
        // nothing, so it does not select the device.
        if (xtest && xtest->type == XCB_ATOM_NONE)
            device_ = std::uint8_t(it.data->deviceid);
        free(xtest);
    }
    free(devices);
    free(atom);
}

PhysicalKeyboard::~PhysicalKeyboard() = default;

std::uint8_t PhysicalKeyboard::keycode(std::uint32_t keysym) {
    xcb_keycode_t* keys = x_->symbols ? xcb_key_symbols_get_keycode(x_->symbols, keysym) : nullptr;
    // A keysym may sit on several keys and the first is taken; 0 is no valid keycode and stands
    // for "not found".
    const std::uint8_t key = keys ? keys[0] : 0;
    free(keys);
    return key;
}

void PhysicalKeyboard::send(std::uint8_t xinputEvent, std::uint32_t keysym) {
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(x_->c, &xcb_input_id);
    if (!isUp() || !xi || !xi->present)
        return;
    // An XInput device event names the device the key is pressed on.
    xcb_test_fake_input(x_->c, std::uint8_t(xi->first_event + xinputEvent), keycode(keysym),
                        XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, device_);
    // The server handles one client's requests in order, so this reply arrives only after the fake
    // event was processed.
    free(xcb_get_input_focus_reply(x_->c, xcb_get_input_focus(x_->c), nullptr));
}

void PhysicalKeyboard::press(std::uint32_t keysym) {
    send(XCB_INPUT_DEVICE_KEY_PRESS, keysym);
}

void PhysicalKeyboard::release(std::uint32_t keysym) {
    send(XCB_INPUT_DEVICE_KEY_RELEASE, keysym);
}

bool PhysicalKeyboard::isDown(std::uint32_t keysym) {
    const std::uint8_t key = keycode(keysym);
    xcb_query_keymap_reply_t* keymap =
        xcb_query_keymap_reply(x_->c, xcb_query_keymap(x_->c), nullptr);
    // The keymap has one bit per keycode: keycode 38 is bit 6 of byte 4.
    const bool down = key && keymap && (keymap->keys[key / 8] & (1 << (key % 8)));
    free(keymap);
    return down;
}

}  // namespace vantaro::e2e
