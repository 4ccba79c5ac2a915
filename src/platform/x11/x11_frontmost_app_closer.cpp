// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/x11_frontmost_app_closer.h"

#include <algorithm>

#include "platform/x11/xcb_connection.h"

namespace vantaro {

namespace {

// Source indication of a request made on the user's behalf (a pager or similar tool).
constexpr std::uint32_t kSourceUserAction = 2;

bool contains(const std::vector<std::uint32_t>& items, std::uint32_t value) {
    return std::find(items.begin(), items.end(), value) != items.end();
}

}  // namespace

X11FrontmostAppCloser::X11FrontmostAppCloser(const QString& displayName)
    : x_(std::make_unique<XcbConnection>(displayName)) {}

X11FrontmostAppCloser::~X11FrontmostAppCloser() = default;

// A pid of 0 counts as none, like a missing property.
std::optional<std::int64_t> X11FrontmostAppCloser::pidOf(std::uint32_t window) {
    const std::vector<std::uint32_t> pid =
        x_->property32(window, x_->atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (pid.empty() || pid.front() == 0)
        return std::nullopt;
    return pid.front();
}

// A pid identifies a process only together with its machine, since clients on other hosts can show
// windows here. An empty name counts as none, so close() never matches windows by it.
std::optional<std::string> X11FrontmostAppCloser::machineOf(std::uint32_t window) {
    std::optional<std::string> machine = x_->property8(window, XCB_ATOM_WM_CLIENT_MACHINE);
    if (machine && machine->empty())
        return std::nullopt;
    return machine;
}

std::vector<std::uint32_t> X11FrontmostAppCloser::typesOf(std::uint32_t window) {
    return x_->property32(window, x_->atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
}

// Takes a snapshot for close() to act on. The pid and machine may be absent; isDesktop is for the
// caller, as close() reads the types again itself.
std::optional<FrontmostApp> X11FrontmostAppCloser::frontmost() {
    const std::vector<std::uint32_t> active =
        x_->property32(x_->root(), x_->atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (active.empty() || active.front() == XCB_WINDOW_NONE)
        return std::nullopt;
    FrontmostApp app;
    app.window = active.front();
    app.pid = pidOf(app.window);
    app.clientMachine = machineOf(app.window);
    app.isDesktop = contains(typesOf(app.window), x_->atom("_NET_WM_WINDOW_TYPE_DESKTOP"));
    return app;
}

// Asks windows to close and ends no process itself. With both pid and machine known, the normal
// windows of that process in the client list are asked; with either missing, only the given window
// is, as nothing ties others to it. Desktop windows are spared both ways.
void X11FrontmostAppCloser::close(const FrontmostApp& app) {
    if (!x_->isUp())
        return;
    const xcb_atom_t desktopType = x_->atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    const xcb_atom_t normalType = x_->atom("_NET_WM_WINDOW_TYPE_NORMAL");
    if (!app.pid || !app.clientMachine) {
        if (!contains(typesOf(app.window), desktopType))
            requestClose(app.window);
    } else {
        const std::vector<std::uint32_t> clients =
            x_->property32(x_->root(), x_->atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        // The pid and machine in `app` are both set here, so a window lacking either never
        // matches. For pid 4242 on "desk", a window with pid 4242 on "server" is passed over.
        for (const std::uint32_t window : clients) {
            // The active window is the application's own; any other must name the same
            // process on the same machine.
            if (window != app.window &&
                (pidOf(window) != app.pid || machineOf(window) != app.clientMachine))
                continue;
            const std::vector<std::uint32_t> types = typesOf(window);
            // A window without a type is a normal one.
            const bool normal = types.empty() || contains(types, normalType);
            // A window that lists both the desktop and the normal type is left alone, and one
            // typed only as a dialog gets no request.
            if (normal && !contains(types, desktopType))
                requestClose(window);
        }
    }
    // No reply is awaited after the last request, so without this the messages could stay in the
    // output buffer.
    xcb_flush(x_->get());
}

// Only queues the message; close() flushes it. It goes to the root window with the substructure
// masks, where the window manager receives it, while `window` names the one to close.
void X11FrontmostAppCloser::requestClose(std::uint32_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = x_->atom("_NET_CLOSE_WINDOW");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = kSourceUserAction;
    xcb_send_event(x_->get(), 0, x_->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

}  // namespace vantaro
