/*
 * Holds one key combination for the whole X display through passive grabs on the root window, over
 * an xcb connection of its own. The constructor opens the connection and watches its socket;
 * grab() turns the keysym into keycodes and takes each under several lock states; readEvents()
 * turns the key events that arrive into `pressed` and `released`. Connection records what was
 * taken, and an empty keycode list in it means that nothing is held.
 */
#include "platform/global_hot_key.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// xkb.h names a struct member `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <QSocketNotifier>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/pointer_query.h"

namespace vantaro {
namespace {

constexpr xcb_keysym_t kNumLockKeySym = 0xff7f;

// Option and command are taken to be Mod1 and Mod4, the usual places of Alt and Super. Shift with
// command gives 0x01 | 0x40 = 0x41; flags other than these four are dropped.
std::uint16_t xModifiers(std::uint64_t flags) {
    std::uint16_t mods = 0;
    if (flags & ModifierMask::shift)
        mods |= XCB_MOD_MASK_SHIFT;
    if (flags & ModifierMask::control)
        mods |= XCB_MOD_MASK_CONTROL;
    if (flags & ModifierMask::option)
        mods |= XCB_MOD_MASK_1;
    if (flags & ModifierMask::command)
        mods |= XCB_MOD_MASK_4;
    return mods;
}

// The modifiers a press must carry exactly; locks and the remaining ModN bits do not count.
constexpr std::uint16_t kCountedMods =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// Several keys can carry one symbol, so all their codes are kept, each once. An empty result means
// that no key has it or that the lookup failed.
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
    // The reply holds eight rows of perModifier codes, in the order Shift, Lock, Control, Mod1 to
    // Mod5, so the row number is also the bit number. With four codes to a row, Num Lock at index
    // 17 is in row 4 and gives 1 << 4 = 0x10, Mod2. Unused places hold 0.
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

struct X11GlobalHotKey::Connection {
    xcb_connection_t* xcb = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    QSocketNotifier* notifier = nullptr;
    // The grab in force: its keycodes and the modifier variants taken for each.
    std::vector<xcb_keycode_t> keycodes;
    std::vector<std::uint16_t> variants;
    std::uint16_t mods = 0;

    ~Connection() {
        if (xcb)
            xcb_disconnect(xcb);
    }

    // Releases what the lists say was taken, not what the current keyboard map would give, since
    // the codes may differ by now. The flush is needed because xcb only buffers the requests.
    void ungrabAll() {
        for (xcb_keycode_t code : keycodes) {
            for (std::uint16_t m : variants)
                xcb_ungrab_key(xcb, code, root, m);
        }
        xcb_flush(xcb);
        keycodes.clear();
        variants.clear();
        mods = 0;
    }
};

X11GlobalHotKey::X11GlobalHotKey(const QString& displayName, QObject* parent)
    : GlobalHotKey(parent), connection_(std::make_unique<Connection>()) {
    const QByteArray name = displayName.toLocal8Bit();
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    // xcb_connect returns an object even on failure, and it still has to be disconnected.
    // connection_->xcb stays null then, which makes grab() return false.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    connection_->xcb = c;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    connection_->root = it.data->root;

    // With detectable auto-repeat a held key repeats as presses only, without the fake release
    // before each one, so the press latch of our users holds for as long as the key is down.
    xcb_discard_reply(
        c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION).sequence);
    const std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    xcb_discard_reply(
        c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0).sequence);
    xcb_flush(c);

    connection_->notifier =
        new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(connection_->notifier, &QSocketNotifier::activated, this, &X11GlobalHotKey::readEvents);
}

X11GlobalHotKey::~X11GlobalHotKey() {
    ungrab();
}

// While a grab is held this returns true without looking at `key`, so a caller must ungrab()
// before taking another combination.
bool X11GlobalHotKey::grab(HotKey key) {
    xcb_connection_t* c = connection_->xcb;
    if (!c || xcb_connection_has_error(c))
        return false;
    if (!connection_->keycodes.empty())
        return true;

    const std::vector<xcb_keycode_t> keycodes = keycodesFor(c, key.keySym);
    if (keycodes.empty())
        return false;
    const std::uint16_t mods = xModifiers(key.modifierFlags);
    const std::uint16_t numLock = numLockMask(c);
    std::vector<std::uint16_t> variants;
    // X compares the modifiers of a grab exactly, so each lock state needs its own. Control with
    // option is 0x0c; with Num Lock on Mod2 the variants are 0x0c, 0x0e, 0x1c and 0x1e. Without a
    // Num Lock bit the last two repeat the first two and are left out.
    for (std::uint16_t extra : {std::uint16_t(0), std::uint16_t(XCB_MOD_MASK_LOCK), numLock,
                                std::uint16_t(XCB_MOD_MASK_LOCK | numLock)}) {
        const std::uint16_t m = mods | extra;
        if (std::find(variants.begin(), variants.end(), m) == variants.end())
            variants.push_back(m);
    }

    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_keycode_t code : keycodes) {
        for (std::uint16_t m : variants) {
            cookies.push_back(xcb_grab_key_checked(c, 0, connection_->root, m, code,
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

    // Stored even after a failure, because ungrabAll() releases only what is recorded here.
    connection_->keycodes = keycodes;
    connection_->variants = variants;
    connection_->mods = mods;
    if (!ok) {
        // Ungrabbing only ever releases our own grabs, so the variants we did get go away and
        // the other program keeps its own.
        connection_->ungrabAll();
    }
    // Replies were awaited above; anything the library queued meanwhile is read now.
    QMetaObject::invokeMethod(this, &X11GlobalHotKey::readEvents, Qt::QueuedConnection);
    return ok;
}

void X11GlobalHotKey::ungrab() {
    if (connection_->xcb && !connection_->keycodes.empty())
        connection_->ungrabAll();
}

void X11GlobalHotKey::readEvents() {
    xcb_connection_t* c = connection_->xcb;
    if (!c)
        return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        const std::uint8_t type = event->response_type & 0x7f;
        // A reference, so that when a slot calls ungrab() the list is empty for the events still
        // queued, and they are ignored.
        const auto& codes = connection_->keycodes;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
            const bool ours = std::find(codes.begin(), codes.end(), key->detail) != codes.end();
            // Modifiers are not compared on release, as the user may let go of them before the
            // key. On a press they are, because while the key is held the grab also brings this
            // client other keyboard input, whatever its modifiers.
            if (ours && type == XCB_KEY_RELEASE) {
                emit released();
            } else if (ours && (key->state & kCountedMods) == connection_->mods) {
                emit pressed();
            }
        }
        std::free(event);
    }
    // A broken socket keeps reporting itself readable, so the notifier would fire without end.
    if (xcb_connection_has_error(c))
        connection_->notifier->setEnabled(false);
}

}  // namespace vantaro
