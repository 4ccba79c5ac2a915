// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/x11_pointer_query.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

#include "platform/desktop_frame.h"
#include "platform/screen_list.h"
#include "platform/x11/x11_modifiers.h"
#include "platform/x11/xcb_connection.h"

namespace vantaro {
namespace {

// Answers where the pointer is and which modifiers and buttons are down. query() hands out the
// stored snapshot until a millisecond has passed, then has ask() fetch a new one from the server.
// When the connection is down, there is no primary screen or the request fails, ask() gives a
// default snapshot, which is stored like a real one.
constexpr std::uint16_t kAnyButton = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                     XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;

}  // namespace

X11PointerQuery::X11PointerQuery() : x_(std::make_unique<XcbConnection>()) {}

X11PointerQuery::~X11PointerQuery() = default;

PointerSnapshot X11PointerQuery::query() {
    const auto now = std::chrono::steady_clock::now();
    // The age counts from just before the last request: a call 0.4 ms later reuses its answer, one
    // 1.2 ms later asks again.
    if (now - lastAskedAt_ >= std::chrono::milliseconds(1)) {
        last_ = ask();
        lastAskedAt_ = now;
    }
    return last_;
}

PointerSnapshot X11PointerQuery::ask() {
    PointerSnapshot snapshot;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!x_->isUp() || !primary)
        return snapshot;
    xcb_connection_t* c = x_->get();
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(c, xcb_query_pointer(c, x_->root()), nullptr);
    if (!reply)
        return snapshot;
    const QPointF device(reply->root_x, reply->root_y);
    snapshot.modifierFlags = modifierFlagsFromX(reply->mask);
    snapshot.anyButtonPressed = (reply->mask & kAnyButton) != 0;
    std::free(reply);

    // The root position is in device pixels. It becomes logical using the scales of the screens,
    // then is converted relative to the first entry's logical geometry.
    const std::vector<DesktopFrame::ScreenScale> scales = QtScreenList::scales();
    snapshot.location = DesktopFrame::fromLogical(DesktopFrame::logicalFromDevice(device, scales),
                                                  scales.front().logical);
    return snapshot;
}

}  // namespace vantaro
