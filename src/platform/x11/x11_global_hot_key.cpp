// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/x11_global_hot_key.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// xkb.h names a struct member `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/x11/x11_modifiers.h"
#include "platform/x11/xcb_event_connection.h"

namespace vantaro {
namespace {

constexpr xcb_keysym_t kNumLockKeySym = 0xff7f;

// The modifiers a press must carry exactly; locks and the remaining ModN bits do not count.
constexpr std::uint16_t kCountedMods =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

std::vector<xcb_keycode_t> keycodesFor(xcb_connection_t* c, xcb_keysym_t keySym) {
    std::vector<xcb_keycode_t> result;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    if (!symbols)
        return result;
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keySym)) {
        for (xcb_keycode_t* k = codes; *k != XCB_NO_SYMBOL; ++k) {
            if (std::find(result.begin(), result.end(), *k) == result.end())
                result.push_back(*k);
        }
        std::free(codes);
    }
    xcb_key_symbols_free(symbols);
    return result;
}

// The ModN bit that Num Lock sets in this keyboard map (usually Mod2), or 0.
std::uint16_t numLockMask(xcb_connection_t* c) {
    const std::vector<xcb_keycode_t> numLock = keycodesFor(c, kNumLockKeySym);
    if (numLock.empty())
        return 0;
    xcb_get_modifier_mapping_reply_t* map =
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (!map)
        return 0;
    std::uint16_t mask = 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map);
    const int perModifier = map->keycodes_per_modifier;
    for (int mod = 0; mod < 8 && !mask; ++mod) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[mod * perModifier + i];
            if (code != 0 && std::find(numLock.begin(), numLock.end(), code) != numLock.end()) {
                mask = std::uint16_t(1u << mod);
                break;
            }
        }
    }
    std::free(map);
    return mask;
}

}  // namespace

struct X11GlobalHotKey::Grab {
    // The grab in force: its keycodes and the modifier variants taken for each.
    std::vector<xcb_keycode_t> keycodes;
    std::vector<std::uint16_t> variants;
    std::uint16_t mods = 0;
    HotKey key;
};

X11GlobalHotKey::X11GlobalHotKey(const QString& displayName, QObject* parent)
    : GlobalHotKey(parent),
      connection_(std::make_unique<XcbEventConnection>(displayName)),
      grab_(std::make_unique<Grab>()) {
    xcb_connection_t* c = connection_->get();
    if (!c)
        return;
    // With detectable auto-repeat a held key repeats as presses only, without the fake release
    // before each one, so the press latch of our users holds for as long as the key is down.
    xcb_discard_reply(
        c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION).sequence);
    const std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    xcb_discard_reply(
        c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0).sequence);
    // The keyboard map changes with xmodmap (a core MappingNotify) and with setxkbmap or a
    // new keyboard (XKB's NewKeyboardNotify and MapNotify, which XKB clients get instead).
    constexpr std::uint16_t kMapEvents =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    constexpr std::uint16_t kMapParts = XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
    xcb_xkb_select_events(c, XCB_XKB_ID_USE_CORE_KBD, kMapEvents, 0, kMapEvents, kMapParts,
                          kMapParts, nullptr);
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
    const int xkbEvent = xkb && xkb->present ? xkb->first_event : -1;
    connection_->listen([this, xkbEvent](const xcb_generic_event_t& event) {
        const std::uint8_t type = event.response_type & 0x7f;
        if (type == XCB_MAPPING_NOTIFY) {
            if (reinterpret_cast<const xcb_mapping_notify_event_t&>(event).request !=
                XCB_MAPPING_POINTER)
                followKeyboardMap();
            return;
        }
        if (type == xkbEvent) {
            // Byte 1 of every XKB event is its kind.
            const std::uint8_t kind = reinterpret_cast<const std::uint8_t*>(&event)[1];
            if (kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY)
                followKeyboardMap();
            return;
        }
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return;
        const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
        handleKey(type == XCB_KEY_PRESS, key.detail, key.state);
    });
}

X11GlobalHotKey::~X11GlobalHotKey() {
    ungrab();
}

bool X11GlobalHotKey::grab(HotKey key) {
    xcb_connection_t* c = connection_->get();
    if (!c || xcb_connection_has_error(c))
        return false;
    if (!grab_->keycodes.empty())
        return true;

    const std::vector<xcb_keycode_t> keycodes = keycodesFor(c, key.keySym);
    if (keycodes.empty()) {
        setLastFailure(Failure::missingKey);
        return false;
    }
    const std::uint16_t mods = xModifiersFromFlags(key.modifierFlags);
    const std::uint16_t numLock = numLockMask(c);
    std::vector<std::uint16_t> variants;
    for (std::uint16_t extra : {std::uint16_t(0), std::uint16_t(XCB_MOD_MASK_LOCK), numLock,
                                std::uint16_t(XCB_MOD_MASK_LOCK | numLock)}) {
        const std::uint16_t m = mods | extra;
        if (std::find(variants.begin(), variants.end(), m) == variants.end())
            variants.push_back(m);
    }

    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_keycode_t code : keycodes) {
        for (std::uint16_t m : variants) {
            cookies.push_back(xcb_grab_key_checked(c, 0, connection_->root(), m, code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    bool ok = true;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            ok = false;  // BadAccess: another client holds this combination
            std::free(error);
        }
    }

    *grab_ = Grab{keycodes, variants, mods, key};
    setLastFailure(ok ? Failure::none : Failure::taken);
    if (!ok) {
        // Ungrabbing only ever releases our own grabs, so the variants we did get go away and
        // the other program keeps its own.
        ungrab();
    }
    // Replies were awaited above; anything the library queued meanwhile is handled now.
    QMetaObject::invokeMethod(
        this, [this] { connection_->drain(); }, Qt::QueuedConnection);
    return ok;
}

void X11GlobalHotKey::ungrab() {
    xcb_connection_t* c = connection_->get();
    if (!c || grab_->keycodes.empty())
        return;
    for (xcb_keycode_t code : grab_->keycodes) {
        for (std::uint16_t m : grab_->variants)
            xcb_ungrab_key(c, code, connection_->root(), m);
    }
    xcb_flush(c);
    *grab_ = Grab{};
}

void X11GlobalHotKey::followKeyboardMap() {
    if (!grab_->keycodes.empty()) {
        const HotKey key = grab_->key;
        ungrab();
        grab(key);
    }
    emit keyboardMapChanged();
}

void X11GlobalHotKey::handleKey(bool press, std::uint8_t keycode, std::uint16_t state) {
    const auto& codes = grab_->keycodes;
    if (std::find(codes.begin(), codes.end(), keycode) == codes.end())
        return;
    if (!press) {
        emit released();
    } else if ((state & kCountedMods) == grab_->mods) {
        emit pressed();
    }
}

}  // namespace vantaro
