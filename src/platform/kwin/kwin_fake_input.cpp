// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/kwin/kwin_fake_input.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QSocketNotifier>
#include <cstring>

#include "fake-input-client-protocol.h"

namespace vantaro {

namespace {

// The versions this code speaks: keys came to fake input in version 4; a seat's keyboard of
// version 4 and later also reports its repeat rate.
constexpr std::uint32_t kFakeInputVersion = 4;
constexpr std::uint32_t kSeatVersion = 5;

// Takes over fd and closes it on every path. The result is none when the format is not XKB text,
// the size is zero, the mapping fails or the text does not parse.
std::optional<EvdevKeymap> readKeymap(std::uint32_t format, int fd, std::uint32_t size) {
    std::optional<EvdevKeymap> keymap;
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (data != MAP_FAILED) {
            const char* text = static_cast<const char*>(data);
            // The length is bounded by size, so the read stays inside the mapping even when no NUL
            // ends the text: with size 11 and a NUL in the last byte, 10 characters are copied.
            keymap = EvdevKeymap::fromText(std::string(text, ::strnlen(text, size)));
            ::munmap(data, size);
        }
    }
    ::close(fd);
    return keymap;
}

}  // namespace

// One session with the display and what was bound on it, owned together. The Wayland listeners
// hold its raw address, so the object must stay where it was allocated; handing on the unique_ptr
// keeps that address.
struct KWinFakeInput::Connection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    org_kde_kwin_fake_input* fake = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    std::optional<EvdevKeymap> keymap;
    std::unique_ptr<QSocketNotifier> incoming;

    // The notifier goes first because it watches the display's descriptor, and the display goes
    // last because the proxies belong to it. The null checks cover a setup that stopped halfway.
    ~Connection() {
        incoming.reset();
        if (keyboard)
            wl_keyboard_destroy(keyboard);
        if (seat)
            wl_seat_destroy(seat);
        if (fake)
            org_kde_kwin_fake_input_destroy(fake);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }

    // Called for each global the display announces; the first fitting one of each kind is bound.
    // Fake input announced at version 3 is passed over, and connect() then reports it as not
    // offered.
    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto* c = static_cast<Connection*>(data);
        if (!c->fake && std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 &&
            version >= kFakeInputVersion) {
            c->fake = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(
                registry, name, &org_kde_kwin_fake_input_interface, kFakeInputVersion));
        } else if (!c->seat && std::strcmp(interface, wl_seat_interface.name) == 0) {
            // Binding above the announced version is a protocol error, hence the smaller of the
            // two: a seat announced at 9 is bound at 5, one announced at 3 at 3.
            c->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface,
                                                             std::min(version, kSeatVersion)));
            static const wl_seat_listener seatListener = {&capabilities, [](auto...) {}};
            wl_seat_add_listener(c->seat, &seatListener, c);
        }
    }

    // The seat may send this again as devices come and go. The keyboard is taken once and its map
    // dropped together with it, so keymap is not left describing a keyboard that has gone.
    static void capabilities(void* data, wl_seat* seat, std::uint32_t caps) {
        auto* c = static_cast<Connection*>(data);
        const bool hasKeyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
        if (hasKeyboard && !c->keyboard) {
            c->keyboard = wl_seat_get_keyboard(seat);
            static const wl_keyboard_listener keyboardListener = {
                [](void* d, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
                    static_cast<Connection*>(d)->keymap = readKeymap(format, fd, size);
                },
                [](void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {},
                [](void*, wl_keyboard*, std::uint32_t, wl_surface*) {},
                [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                   std::uint32_t) {},
                [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                   std::uint32_t) {},
                [](void*, wl_keyboard*, std::int32_t, std::int32_t) {}};
            wl_keyboard_add_listener(c->keyboard, &keyboardListener, c);
        } else if (!hasKeyboard && c->keyboard) {
            wl_keyboard_destroy(c->keyboard);
            c->keyboard = nullptr;
            c->keymap.reset();
        }
    }

    // Blocks until the server has handled the requests sent so far, and dispatches the events that
    // arrive meanwhile, so the listeners above run inside this call.
    bool roundtrip() { return wl_display_roundtrip(display) >= 0; }
};

KWinFakeInput::KWinFakeInput(QString application, QString reason, QObject* parent)
    : QObject(parent), application_(std::move(application)), reason_(std::move(reason)) {}

// Defaulted here, where Connection is a complete type, because the unique_ptr needs its definition
// to delete it.
KWinFakeInput::~KWinFakeInput() = default;

bool KWinFakeInput::isOffered() {
    return connect();
}

// True only with fake input bound, so callers may use connection_->fake after it. A working
// connection without fake input is kept and later calls need not connect again; a failed setup
// leaves connection_ empty, and the next call starts over.
bool KWinFakeInput::connect() {
    if (connection_ && wl_display_get_error(connection_->display) != 0)
        disconnect();
    if (connection_)
        return connection_->fake != nullptr;
    auto c = std::make_unique<Connection>();
    c->display = wl_display_connect(nullptr);
    if (!c->display)
        return false;
    c->registry = wl_display_get_registry(c->display);
    static const wl_registry_listener registryListener = {
        &Connection::global, [](void*, wl_registry*, std::uint32_t) {}};
    wl_registry_add_listener(c->registry, &registryListener, c.get());
    // The globals, then the seat's capabilities, then its keyboard's map.
    if (!c->roundtrip() || !c->roundtrip() || !c->roundtrip())
        return false;
    if (c->fake) {
        org_kde_kwin_fake_input_authenticate(c->fake, application_.toUtf8().constData(),
                                             reason_.toUtf8().constData());
        if (!c->roundtrip())
            return false;
    }
    // Watched only from here on: until now the blocking round trips read the socket themselves.
    c->incoming =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(c->display), QSocketNotifier::Read);
    QObject::connect(c->incoming.get(), &QSocketNotifier::activated, this,
                     &KWinFakeInput::readEvents);
    connection_ = std::move(c);
    return connection_->fake != nullptr;
}

void KWinFakeInput::disconnect() {
    connection_.reset();
}

void KWinFakeInput::readEvents() {
    // Only called when there is something to read, so this does not block.
    if (wl_display_dispatch(connection_->display) < 0)
        disconnect();
}

void KWinFakeInput::movePointer(QPointF position) {
    if (!connect())
        return;
    // The protocol carries coordinates as 24.8 fixed point, so fractions survive in steps of
    // 1/256: 100.5 is sent as 25728.
    org_kde_kwin_fake_input_pointer_motion_absolute(
        connection_->fake, wl_fixed_from_double(position.x()), wl_fixed_from_double(position.y()));
    wl_display_flush(connection_->display);
}

void KWinFakeInput::button(std::uint32_t code, bool pressed) {
    if (!connect())
        return;
    org_kde_kwin_fake_input_button(
        connection_->fake, code,
        pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    wl_display_flush(connection_->display);
}

void KWinFakeInput::key(std::uint32_t code, bool pressed) {
    if (!connect())
        return;
    org_kde_kwin_fake_input_keyboard_key(
        connection_->fake, code,
        pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    wl_display_flush(connection_->display);
}

// Does not open a connection, unlike the senders above: a new one would have nothing sent on it to
// wait for.
bool KWinFakeInput::sync() {
    if (!connection_)
        return false;
    if (connection_->roundtrip())
        return true;
    disconnect();
    return false;
}

// The reference points into the live connection. Later events can replace the map and a lost
// connection destroys it, so use it at once or copy it.
const std::optional<EvdevKeymap>& KWinFakeInput::keymap() {
    static const std::optional<EvdevKeymap> none;
    if (!connect())
        return none;
    return connection_->keymap;
}

}  // namespace vantaro
