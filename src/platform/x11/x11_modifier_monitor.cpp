// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/x11_modifier_monitor.h"

#include <cstdlib>

// xkb.h names a struct member `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include "platform/x11/x11_modifiers.h"
#include "platform/x11/xcb_event_connection.h"

namespace vantaro {

// Follows the core keyboard's effective modifiers through XKB notifications and emits changed()
// when the flags derived from them differ. The constructor negotiates the extension, selects the
// events, reads the starting state and then listens; update() turns each notification into flags.
// An early return leaves following_ false, which makeModifierMonitor() takes as the sign to poll
// instead.
X11ModifierMonitor::X11ModifierMonitor(const QString& displayName, QObject* parent)
    : ModifierMonitor(parent), connection_(std::make_unique<XcbEventConnection>(displayName)) {
    xcb_connection_t* c = connection_->get();
    if (!c)
        return;
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
    if (!xkb || !xkb->present)
        return;
    xcb_xkb_use_extension_reply_t* use = xcb_xkb_use_extension_reply(
        c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    const bool supported = use && use->supported;
    std::free(use);
    if (!supported)
        return;

    // Only changes of the effective modifiers, not of groups or pointer buttons.
    xcb_xkb_select_events_details_t details{};
    details.affectState = XCB_XKB_STATE_PART_MODIFIER_STATE;
    details.stateDetails = XCB_XKB_STATE_PART_MODIFIER_STATE;
    xcb_xkb_select_events_aux(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0, 0,
                              0, &details);
    // Read after the events are selected, so a change in between still arrives as a notification.
    // Without a reply the flags stay 0 until the first one.
    if (xcb_xkb_get_state_reply_t* state =
            xcb_xkb_get_state_reply(c, xcb_xkb_get_state(c, XCB_XKB_ID_USE_CORE_KBD), nullptr)) {
        flags_ = modifierFlagsFromX(state->mods);
        std::free(state);
    }

    following_ = true;
    const std::uint8_t xkbEvent = xkb->first_event;
    connection_->listen([this, xkbEvent](const xcb_generic_event_t& event) {
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        if ((event.response_type & 0x7f) != xkbEvent)
            return;
        // Every XKB event shares this header; the second byte tells which one it is.
        const auto& any = reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event);
        if (any.xkbType == XCB_XKB_STATE_NOTIFY)
            update(any.mods);
    });
}

X11ModifierMonitor::~X11ModifierMonitor() = default;

void X11ModifierMonitor::update(std::uint16_t xMods) {
    const std::uint64_t flags = modifierFlagsFromX(xMods);
    // Caps Lock, for one, changes xMods but maps to no flag, so it ends here without a signal.
    if (flags == flags_)
        return;
    // Stored before the signal, so that a slot calling modifierFlags() reads the new value.
    flags_ = flags;
    emit changed();
}

std::unique_ptr<ModifierMonitor> makeModifierMonitor(PointerQuery& pointer) {
    auto xkb = std::make_unique<X11ModifierMonitor>();
    if (xkb->isFollowing())
        return xkb;
    return std::make_unique<PolledModifierMonitor>(pointer);
}

}  // namespace vantaro
