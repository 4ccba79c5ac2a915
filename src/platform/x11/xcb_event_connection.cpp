// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/xcb_event_connection.h"

#include <cstdlib>
#include <cstring>

namespace vantaro {

// Delivers the events of its own X connection to one handler through Qt's event loop. c_ is set
// only once the connection works, and the other methods do nothing without it. listen() stores the
// handler and watches the socket, and drain() passes on each waiting event and frees it
// afterwards, so a handler must not keep the reference.
XcbEventConnection::XcbEventConnection(const QString& displayName) {
    const QByteArray name = displayName.toLocal8Bit();
    xcb_connection_t* c = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screen_);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Stops at the last screen if the number is too high: 3 with two screens selects the second.
    for (int i = 0; i < screen_ && it.rem > 1; ++i)
        xcb_screen_next(&it);
    root_ = it.data->root;
    c_ = c;
}

XcbEventConnection::~XcbEventConnection() {
    // The notifier goes first, because disconnecting closes the descriptor it watches.
    notifier_.reset();
    if (c_)
        xcb_disconnect(c_);
}

xcb_atom_t XcbEventConnection::atom(const char* name) {
    if (!c_)
        return XCB_ATOM_NONE;
    // The 0 makes the server create the atom if it does not exist yet.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

void XcbEventConnection::listen(Handler handler) {
    if (!c_)
        return;
    handler_ = std::move(handler);
    notifier_ =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
    xcb_flush(c_);
    // Events may already sit in xcb's queue, read along with earlier replies; the socket would not
    // signal those.
    drain();
}

void XcbEventConnection::drain() {
    if (!c_)
        return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
        if (handler_)
            handler_(*event);
        std::free(event);
    }
    // A lost server makes the socket readable for ever; stop listening to it.
    if (xcb_connection_has_error(c_) && notifier_)
        notifier_->setEnabled(false);
}

}  // namespace vantaro
