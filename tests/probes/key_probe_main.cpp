// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers

// A window that takes the keyboard focus and prints every key event it gets, one line each:
// "press KEYCODE" or "release KEYCODE"; "ready" once it has the focus. For the end-to-end
// tests of what applications see while a letter is drawn.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                 XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                      &events);
    const char title[] = "key probe";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::strlen(title), title);
    xcb_map_window(c, window);
    xcb_flush(c);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        switch (event->response_type & 0x7f) {
            case XCB_MAP_NOTIFY:
                xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
                xcb_flush(c);
                break;
            case XCB_FOCUS_IN:
                std::printf("ready\n");
                break;
            case XCB_KEY_PRESS:
                std::printf("press %d\n", reinterpret_cast<xcb_key_press_event_t*>(event)->detail);
                break;
            case XCB_KEY_RELEASE:
                std::printf("release %d\n",
                            reinterpret_cast<xcb_key_release_event_t*>(event)->detail);
                break;
            default:
                break;
        }
        std::fflush(stdout);
        std::free(event);
    }
    return 0;
}
