// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/x11_compositor_monitor.h"

#include <xcb/xfixes.h>

#include <cstdlib>
#include <string>

#include "platform/x11/xcb_event_connection.h"

namespace vantaro {

// Tells whether a compositing manager runs on the screen by following its selection: an owner
// means yes. The constructor subscribes to ownership changes through XFixes, asks for the current
// owner and installs the listener, which keeps `running` up to date and queues changed() when the
// answer flips. isRunning() drains the connection first, so notifications the event loop has not
// delivered yet count too. Without a connection or the selection's atom the answer stays false.
struct X11CompositorMonitor::Connection {
    explicit Connection(const QString& displayName) : x(displayName) {}
    XcbEventConnection x;
    std::uint8_t xfixesEventBase = 0;
    xcb_atom_t selection = XCB_ATOM_NONE;
    bool running = false;

    // Makes a round trip to the server; a failed request counts as no owner.
    bool ownerExists() {
        xcb_connection_t* c = x.get();
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
        if (!owner)
            return false;
        const bool exists = owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
        return exists;
    }
};

X11CompositorMonitor::X11CompositorMonitor(const QString& displayName, QObject* parent)
    : CompositorMonitor(parent), connection_(std::make_unique<Connection>(displayName)) {
    Connection& k = *connection_;
    if (!k.x.isConnected())
        return;
    xcb_connection_t* c = k.x.get();
    // Each screen has a selection of its own: screen 0 gives "_NET_WM_CM_S0".
    k.selection = k.x.atom(("_NET_WM_CM_S" + std::to_string(k.x.screenNumber())).c_str());
    if (k.selection == XCB_ATOM_NONE)
        return;

    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (ext && ext->present) {
        // A client has to state its XFixes version before it uses the other requests. The event
        // base is set only after the answer, so a base of 0 tells the listener that no
        // notifications were asked for.
        if (auto* v =
                xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr)) {
            std::free(v);
            k.xfixesEventBase = ext->first_event;
            xcb_xfixes_select_selection_input(
                c, k.x.root(), k.selection,
                XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
    }
    // Asked after subscribing, so no change falls between the answer and the notifications.
    k.running = k.ownerExists();
    k.x.listen([this](const xcb_generic_event_t& event) {
        Connection& k = *connection_;
        if (k.xfixesEventBase == 0 ||
            (event.response_type & 0x7f) != k.xfixesEventBase + XCB_XFIXES_SELECTION_NOTIFY) {
            return;
        }
        const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
        if (notify.selection != k.selection)
            return;
        const bool running = notify.owner != XCB_WINDOW_NONE;
        // When one compositor takes over directly from another, the owner changes but the answer
        // does not, so no signal goes out.
        if (running == k.running)
            return;
        k.running = running;
        // Queued: isRunning() may be the one taking the notification in.
        QMetaObject::invokeMethod(this, &CompositorMonitor::changed, Qt::QueuedConnection);
    });
}

X11CompositorMonitor::~X11CompositorMonitor() = default;

bool X11CompositorMonitor::isRunning() const {
    connection_->x.drain();
    return connection_->running;
}

}  // namespace vantaro
