// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <xcb/xcb.h>

#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <memory>

namespace vantaro {

// A connection of our own to the X server whose events are handled on the main thread as
// they arrive (a socket notifier on the connection), for watchers that must not touch the
// event masks Qt keeps on its own connection. Used inside the platform layer only.
class XcbEventConnection {
public:
    using Handler = std::function<void(const xcb_generic_event_t&)>;

    // An empty display name means $DISPLAY. Check isConnected() before use.
    explicit XcbEventConnection(const QString& displayName = {});
    ~XcbEventConnection();
    XcbEventConnection(const XcbEventConnection&) = delete;
    XcbEventConnection& operator=(const XcbEventConnection&) = delete;

    bool isConnected() const { return c_ != nullptr; }
    xcb_connection_t* get() const { return c_; }
    xcb_window_t root() const { return root_; }
    int screenNumber() const { return screen_; }
    xcb_atom_t atom(const char* name);

    // Starts delivering events to `handler` from the event loop.
    void listen(Handler handler);
    // Hands every event already received to the handler (also after a round trip, which may
    // have read events without the socket notifier seeing them).
    void drain();

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    int screen_ = 0;
    Handler handler_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vantaro
