// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/x11_active_window_watcher.h"

#include <cstdlib>
#include <string_view>

#include "platform/x11/xcb_event_connection.h"

namespace vantaro {

// Keeps the class and process id of the active window at hand, so the getters answer without
// asking the server. The constructor subscribes to the root window's property changes, installs
// the listener and then reads once. From then on a change of the property, or the end of the
// window last read, queues a new read followed by activeWindowChanged(). Connection holds the
// atoms and the values read; only readActiveWindow() replaces those values.
struct X11ActiveWindowWatcher::Connection {
    explicit Connection(const QString& displayName) : x(displayName) {}
    XcbEventConnection x;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t wmPid = XCB_ATOM_NONE;
    xcb_window_t window = XCB_WINDOW_NONE;
    std::optional<std::string> windowClass;
    std::optional<qint64> pid;

    // The first 32-bit item of a property, when it has one of the expected type.
    std::optional<std::uint32_t> cardinal(xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type) {
        xcb_connection_t* c = x.get();
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, property, type, 0, 1), nullptr);
        std::optional<std::uint32_t> value;
        // When the stored type differs from the one asked for, the server answers with the actual
        // type and no data, so the type has to be checked first. The length is in bytes: 4 is one
        // 32-bit item.
        if (reply && reply->type == type && reply->format == 32 &&
            xcb_get_property_value_length(reply) >= 4) {
            value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        }
        std::free(reply);
        return value;
    }

    // WM_CLASS holds two NUL-terminated strings, instance then class; the class is the second.
    std::optional<std::string> classOf(xcb_window_t window) {
        xcb_connection_t* c = x.get();
        // The length asked for counts 32-bit units, so 256 allows 1024 bytes; a longer value
        // arrives cut off.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
        std::optional<std::string> value;
        if (reply && reply->type == XCB_ATOM_STRING && reply->format == 8) {
            const std::string_view all(static_cast<const char*>(xcb_get_property_value(reply)),
                                       std::size_t(xcb_get_property_value_length(reply)));
            const std::size_t nul = all.find('\0');
            if (nul != std::string_view::npos) {
                std::string_view cls = all.substr(nul + 1);
                // Ends at the second NUL, or keeps the rest when there is none: "xterm\0XTerm\0"
                // gives "XTerm", while "xterm\0\0" gives no class.
                cls = cls.substr(0, cls.find('\0'));
                if (!cls.empty())
                    value = std::string(cls);
            }
        }
        std::free(reply);
        return value;
    }
};

X11ActiveWindowWatcher::X11ActiveWindowWatcher(const QString& displayName, QObject* parent)
    : ActiveWindowWatcher(parent), connection_(std::make_unique<Connection>(displayName)) {
    Connection& k = *connection_;
    if (!k.x.isConnected())
        return;
    k.activeWindow = k.x.atom("_NET_ACTIVE_WINDOW");
    k.wmPid = k.x.atom("_NET_WM_PID");
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(k.x.get(), k.x.root(), XCB_CW_EVENT_MASK, &mask);
    k.x.listen([this](const xcb_generic_event_t& event) {
        const Connection& k = *connection_;
        // The top bit marks events another client sent with SendEvent; without it both kinds
        // compare alike.
        const std::uint8_t type = event.response_type & 0x7f;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (notify.window != k.x.root() || notify.atom != k.activeWindow)
                return;
        } else if (type == XCB_DESTROY_NOTIFY) {
            // A window manager may leave the property naming a window that is gone.
            if (reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window != k.window)
                return;
        } else {
            return;
        }
        // Queued: the reads below take this connection's other events in.
        QMetaObject::invokeMethod(
            this,
            [this] {
                readActiveWindow();
                emit activeWindowChanged();
            },
            Qt::QueuedConnection);
    });
    // Read after subscribing, so a change made in between still arrives as an event.
    readActiveWindow();
}

X11ActiveWindowWatcher::~X11ActiveWindowWatcher() = default;

void X11ActiveWindowWatcher::readActiveWindow() {
    Connection& k = *connection_;
    const std::optional<std::uint32_t> window =
        k.cardinal(k.x.root(), k.activeWindow, XCB_ATOM_WINDOW);
    // Windows that were active earlier stay subscribed; the listener compares against this value
    // to ignore their end.
    k.window = window.value_or(XCB_WINDOW_NONE);
    if (k.window == XCB_WINDOW_NONE) {
        k.windowClass.reset();
        k.pid.reset();
    } else {
        // To hear when it goes away.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(k.x.get(), k.window, XCB_CW_EVENT_MASK, &mask);
        // If the window has been destroyed meanwhile, these requests bring no reply, and the class
        // and pid end up empty instead of keeping those of the window before.
        k.windowClass = k.classOf(*window);
        const std::optional<std::uint32_t> pid = k.cardinal(*window, k.wmPid, XCB_ATOM_CARDINAL);
        k.pid = pid && *pid > 0 ? std::optional<qint64>(*pid) : std::nullopt;
    }
    // The round trips above may have read notifications the socket notifier will not report.
    k.x.drain();
}

std::optional<std::string> X11ActiveWindowWatcher::activeWindowClass() const {
    return connection_->windowClass;
}

std::optional<qint64> X11ActiveWindowWatcher::activeWindowPid() const {
    return connection_->pid;
}

}  // namespace vantaro
