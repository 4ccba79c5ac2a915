// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/x11_key_injector.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "common/modifier_mask.h"
#include "common/virtual_key_table.h"
#include "platform/x11/xcb_connection.h"

namespace vantaro {

namespace {

// Our modifier bits and the rows of the X modifier mapping that carry them.
struct ModifierRow {
    std::uint64_t mask;
    int row;  // Shift 0, Lock 1, Control 2, Mod1 3 ... Mod5 7
};
constexpr std::array<ModifierRow, 4> kModifierRows = {{
    {ModifierMask::shift, 0},
    {ModifierMask::control, 2},
    {ModifierMask::option, 3},   // Mod1: Alt
    {ModifierMask::command, 6},  // Mod4: Super
}};

// The keys of each modifier row of the current keyboard map (8 rows).
struct ModifierMap {
    std::vector<xcb_keycode_t> keys;
    int perRow = 0;
    xcb_keycode_t first(int row) const {
        for (int i = 0; i < perRow; ++i) {
            if (const xcb_keycode_t key = keys[row * perRow + i])
                return key;
        }
        return 0;
    }
};

ModifierMap modifierMap(xcb_connection_t* c) {
    ModifierMap map;
    xcb_generic_error_t* error = nullptr;
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), &error);
    std::free(error);
    if (!reply)
        return map;
    const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(reply);
    map.perRow = reply->keycodes_per_modifier;
    map.keys.assign(keys, keys + xcb_get_modifier_mapping_keycodes_length(reply));
    std::free(reply);
    return map;
}

// One bit per key code, as the server reports which keys are down.
using KeyBits = std::array<std::uint8_t, 32>;

bool isDown(const std::uint8_t* bits, xcb_keycode_t key) {
    return bits[key / 8] & (1 << (key % 8));
}

// The modifier keys of the four masks that are down right now.
std::vector<xcb_keycode_t> heldModifierKeys(xcb_connection_t* c, const ModifierMap& map) {
    std::vector<xcb_keycode_t> held;
    xcb_generic_error_t* error = nullptr;
    xcb_query_keymap_reply_t* keymap = xcb_query_keymap_reply(c, xcb_query_keymap(c), &error);
    std::free(error);
    if (!keymap)
        return held;
    for (const ModifierRow& modifier : kModifierRows) {
        for (int i = 0; i < map.perRow; ++i) {
            const xcb_keycode_t key = map.keys[modifier.row * map.perRow + i];
            if (key && isDown(keymap->keys, key))
                held.push_back(key);
        }
    }
    std::free(keymap);
    return held;
}

// The keys down on the keyboards themselves: every keyboard that feeds the core keyboard
// except the XTest ones, whose keys are injected (ours among them) and so say nothing about
// what the user holds. None when the server cannot tell them apart (no XInput 2).
std::optional<KeyBits> physicallyDownKeys(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
    if (!xi || !xi->present)
        return std::nullopt;
    static constexpr char kXTestDevice[] = "XTEST Device";
    // The XInput 2 protocol asks a client to announce its version before other requests.
    const auto version = xcb_input_xi_query_version(c, 2, 0);
    const auto atom = xcb_intern_atom(c, 1, std::strlen(kXTestDevice), kXTestDevice);
    const auto devices = xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL);
    // Errors are taken with their replies: nothing reads this connection's event queue.
    xcb_generic_error_t* error = nullptr;
    std::free(xcb_input_xi_query_version_reply(c, version, &error));
    std::free(std::exchange(error, nullptr));
    xcb_intern_atom_reply_t* atomReply = xcb_intern_atom_reply(c, atom, &error);
    std::free(std::exchange(error, nullptr));
    const xcb_atom_t xtestDevice = atomReply ? atomReply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atomReply);
    xcb_input_xi_query_device_reply_t* list = xcb_input_xi_query_device_reply(c, devices, &error);
    std::free(std::exchange(error, nullptr));
    if (!list || xtestDevice == XCB_ATOM_NONE) {
        std::free(list);
        return std::nullopt;
    }
    struct Keyboard {
        xcb_input_xi_get_property_cookie_t xtest;
        xcb_input_query_device_state_cookie_t state;
    };
    std::vector<Keyboard> keyboards;
    for (auto it = xcb_input_xi_query_device_infos_iterator(list); it.rem;
         xcb_input_xi_device_info_next(&it)) {
        // Floating keyboards do not reach the core keyboard; masters only mirror their slaves.
        if (it.data->type != XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD)
            continue;
        const auto id = it.data->deviceid;
        keyboards.push_back({xcb_input_xi_get_property(c, id, 0, xtestDevice, XCB_ATOM_ANY, 0, 1),
                             xcb_input_query_device_state(c, std::uint8_t(id))});
    }
    std::free(list);

    KeyBits down{};
    for (const Keyboard& keyboard : keyboards) {
        xcb_input_xi_get_property_reply_t* xtest =
            xcb_input_xi_get_property_reply(c, keyboard.xtest, &error);
        std::free(std::exchange(error, nullptr));
        // A keyboard unplugged since the list was read answers with errors: it holds nothing.
        const bool physical = xtest && xtest->type == XCB_ATOM_NONE;
        std::free(xtest);
        xcb_input_query_device_state_reply_t* state =
            xcb_input_query_device_state_reply(c, keyboard.state, &error);
        std::free(std::exchange(error, nullptr));
        auto it = state ? xcb_input_query_device_state_classes_iterator(state)
                        : xcb_input_input_state_iterator_t{};
        for (; physical && it.rem; xcb_input_input_state_next(&it)) {
            if (it.data->class_id != XCB_INPUT_INPUT_CLASS_KEY)
                continue;
            const auto* keys = reinterpret_cast<const xcb_input_key_state_t*>(it.data);
            for (std::size_t i = 0; i < down.size(); ++i)
                down[i] |= keys->keys[i];
        }
        std::free(state);
    }
    return down;
}

void fake(xcb_connection_t* c, std::uint8_t type, xcb_keycode_t key) {
    xcb_test_fake_input(c, type, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

// One round trip: the server has taken every event sent before it returns.
void sync(xcb_connection_t* c) {
    xcb_generic_error_t* error = nullptr;
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), &error));
    std::free(error);
}

// A server that went away leaves a connection in its error state: every request then fails,
// and the action quietly does nothing.
bool hasXTest(xcb_connection_t* c) {
    if (!c || xcb_connection_has_error(c))
        return false;
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &xcb_test_id);
    return xtest && xtest->present;
}

// The highest key code of the keyboard map without any symbol; 0 when every key has one.
xcb_keycode_t keyWithoutSymbol(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_keycode_t first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    xcb_generic_error_t* error = nullptr;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, first, std::uint8_t(count)), &error);
    std::free(error);
    if (!map)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    const int perKey = map->keysyms_per_keycode;
    xcb_keycode_t found = 0;
    if (xcb_get_keyboard_mapping_keysyms_length(map) >= count * perKey) {
        for (int k = count - 1; k >= 0 && !found; --k) {
            bool empty = true;
            for (int i = 0; i < perKey; ++i)
                empty = empty && syms[k * perKey + i] == XCB_NO_SYMBOL;
            if (empty)
                found = xcb_keycode_t(first + k);
        }
    }
    std::free(map);
    return found;
}

}  // namespace

X11KeyInjector::X11KeyInjector(const QString& displayName)
    : x_(std::make_unique<XcbConnection>(displayName)) {}

X11KeyInjector::~X11KeyInjector() = default;

void X11KeyInjector::press(std::uint16_t keyCode, std::uint64_t modifiers) {
    xcb_connection_t* c = x_->get();
    if (!hasXTest(c))
        return;
    const std::optional<std::uint32_t> keysym = VirtualKeyTable::keysym(keyCode);
    if (!keysym)
        return;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    if (!symbols)
        return;
    xcb_keycode_t* keys = xcb_key_symbols_get_keycode(symbols, *keysym);
    const xcb_keycode_t key = keys ? keys[0] : XCB_NO_SYMBOL;
    std::free(keys);
    xcb_key_symbols_free(symbols);
    if (key == XCB_NO_SYMBOL)
        return;

    const ModifierMap map = modifierMap(c);
    std::vector<xcb_keycode_t> combination;
    for (const ModifierRow& modifier : kModifierRows) {
        if (!(modifiers & modifier.mask))
            continue;
        if (const xcb_keycode_t modifierKey = map.first(modifier.row)) {
            combination.push_back(modifierKey);
        }
    }
    const std::vector<xcb_keycode_t> held = heldModifierKeys(c, map);

    for (const xcb_keycode_t k : held)
        fake(c, XCB_KEY_RELEASE, k);
    for (const xcb_keycode_t k : combination)
        fake(c, XCB_KEY_PRESS, k);
    fake(c, XCB_KEY_PRESS, key);
    fake(c, XCB_KEY_RELEASE, key);
    for (auto k = combination.rbegin(); k != combination.rend(); ++k)
        fake(c, XCB_KEY_RELEASE, *k);
    // The user may have let a modifier go since it was read: pressing it again would leave it
    // down with nothing holding it. Only what a keyboard still holds is pressed again.
    const std::optional<KeyBits> physical = held.empty() ? std::nullopt : physicallyDownKeys(c);
    for (const xcb_keycode_t k : held) {
        if (!physical || isDown(physical->data(), k))
            fake(c, XCB_KEY_PRESS, k);
    }
    sync(c);
}

bool X11KeyInjector::spoilModifierTap() {
    xcb_connection_t* c = x_->get();
    if (!hasXTest(c))
        return false;
    const xcb_keycode_t key = keyWithoutSymbol(c);
    if (!key)
        return false;
    fake(c, XCB_KEY_PRESS, key);
    fake(c, XCB_KEY_RELEASE, key);
    sync(c);
    return true;
}

bool X11KeyInjector::canSpoilModifierTap() {
    xcb_connection_t* c = x_->get();
    return hasXTest(c) && keyWithoutSymbol(c) != 0;
}

}  // namespace vantaro
