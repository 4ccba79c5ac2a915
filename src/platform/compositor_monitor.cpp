/*
 * Asks the X server whether a compositing manager runs, by looking for an owner of the selection
 * that such a manager holds for its screen. The constructor opens a connection of its own, which
 * also yields the screen number used in the selection's name. Each query makes fresh blocking
 * round trips and keeps no result. Without a connection, or when a reply fails, the answer is
 * false.
 */
#include "platform/compositor_monitor.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace vantaro {

struct X11CompositorMonitor::Connection {
    xcb_connection_t* xcb = nullptr;
    int screen = 0;
    ~Connection() {
        if (xcb) xcb_disconnect(xcb);
    }
};

X11CompositorMonitor::X11CompositorMonitor(const QString& displayName, QObject* parent)
    : CompositorMonitor(parent), connection_(std::make_unique<Connection>()) {
    const QByteArray name = displayName.toLocal8Bit();
    connection_->xcb = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &connection_->screen);
    // xcb_connect returns an object even on failure, and it must still be released. Clearing the
    // pointer keeps ~Connection from releasing it twice and marks the monitor as unconnected.
    if (xcb_connection_has_error(connection_->xcb)) {
        xcb_disconnect(connection_->xcb);
        connection_->xcb = nullptr;
    }
}

X11CompositorMonitor::~X11CompositorMonitor() = default;

bool X11CompositorMonitor::isRunning() const {
    xcb_connection_t* c = connection_->xcb;
    if (!c) return false;
    // Screen 0 gives "_NET_WM_CM_S0". The 1 passed below means "only if it exists", so an atom
    // nobody has created comes back as XCB_ATOM_NONE.
    const std::string atomName = "_NET_WM_CM_S" + std::to_string(connection_->screen);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(atomName.size()), atomName.c_str()), nullptr);
    if (!atom) return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    if (!owner) return false;
    const bool running = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return running;
}

}  // namespace vantaro
