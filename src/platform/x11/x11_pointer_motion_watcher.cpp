// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/x11_pointer_motion_watcher.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaMethod>

namespace vantaro {

// Turns XInput2 raw motion into moved(), asking the server for it only while that signal has
// receivers. Connecting or disconnecting a receiver queues followReceivers(), which selects or
// drops the events on the root window; nativeEventFilter() then picks them out of Qt's event
// stream and queues moved(). The connection is borrowed from Qt and not closed here. opcode_ stays
// 0 when setup stops early, and then no filter is installed and no selection is attempted.
X11PointerMotionWatcher::X11PointerMotionWatcher(QObject* parent) : PointerMotionWatcher(parent) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
    if (!ext || !ext->present)
        return;
    connection_ = c;
    opcode_ = ext->major_opcode;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11PointerMotionWatcher::~X11PointerMotionWatcher() {
    if (opcode_ != 0 && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

void X11PointerMotionWatcher::connectNotify(const QMetaMethod& signal) {
    if (signal == QMetaMethod::fromSignal(&PointerMotionWatcher::moved))
        followReceiversSoon();
}

void X11PointerMotionWatcher::disconnectNotify(const QMetaMethod& signal) {
    // An invalid method: everything was disconnected at once.
    if (!signal.isValid() || signal == QMetaMethod::fromSignal(&PointerMotionWatcher::moved))
        followReceiversSoon();
}

void X11PointerMotionWatcher::followReceiversSoon() {
    // Qt holds the connections' lock here, which isSignalConnected() takes too.
    if (opcode_ == 0 || followPending_)
        return;
    // Several connects or disconnects in one turn of the event loop queue a single check, which
    // sees the final state.
    followPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            followPending_ = false;
            followReceivers();
        },
        Qt::QueuedConnection);
}

void X11PointerMotionWatcher::followReceivers() {
    const bool wanted = isSignalConnected(QMetaMethod::fromSignal(&PointerMotionWatcher::moved));
    if (wanted == selected_)
        return;
    selected_ = wanted;
    // Qt has already announced its XInput2 version on this connection. An empty mask takes
    // the selection back.
    struct {
        // The request reads the mask words straight after the head, so these two members must stay
        // adjacent and in this order. The 1 in the head counts 32-bit mask words.
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                wanted ? std::uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION) : 0u};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    xcb_input_xi_select_events(connection_, root, 1, &selection.head);
    // Selecting has no reply to wait for, so without the flush the request could linger in the
    // output buffer.
    xcb_flush(connection_);
}

bool X11PointerMotionWatcher::nativeEventFilter(const QByteArray& eventType, void* message,
                                                qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client and is masked off before comparing.
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
        return false;
    const auto* ge = static_cast<const xcb_ge_generic_event_t*>(message);
    if (ge->extension != opcode_ || ge->event_type != XCB_INPUT_RAW_MOTION)
        return false;
    // Many raw events arrive per batch; one wake-up per batch is enough.
    if (!deliveryPending_) {
        deliveryPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the signal, so motion that arrives while receivers run can queue
                // another wake-up.
                deliveryPending_ = false;
                emit moved();
            },
            Qt::QueuedConnection);
    }
    return true;
}

}  // namespace vantaro
