/*
 * Asks the X server for the pointer in one blocking round trip: the reply's mask gives modifiers
 * and buttons, and its root position is converted from device pixels to logical points, then to
 * the program's frame.
 */
#include "platform/pointer_query.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

#include "platform/desktop_frame.h"
#include "platform/x11_modifiers.h"

namespace vantaro {
namespace {

constexpr std::uint16_t kAnyButton = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                     XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;

}  // namespace

PointerSnapshot X11PointerQuery::query() {
    PointerSnapshot snapshot;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Without an X11 connection or a primary screen, the caller gets the default snapshot, with
    // nothing held or pressed.
    if (!c || !primary)
        return snapshot;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
    if (!reply)
        return snapshot;
    const QPointF device(reply->root_x, reply->root_y);
    snapshot.modifierFlags = modifierFlagsFromX(reply->mask);
    snapshot.anyButtonPressed = (reply->mask & kAnyButton) != 0;
    // The caller owns an xcb reply, so it is freed once its fields are copied out.
    std::free(reply);

    // The primary screen goes first because scales.front() below supplies the rectangle for
    // fromLogical(); the loop skips it so that it is not listed twice.
    std::vector<DesktopFrame::ScreenScale> scales{
        {QRectF(primary->geometry()), primary->devicePixelRatio()}};
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s != primary)
            scales.push_back({QRectF(s->geometry()), s->devicePixelRatio()});
    }
    snapshot.location = DesktopFrame::fromLogical(DesktopFrame::logicalFromDevice(device, scales),
                                                  scales.front().logical);
    return snapshot;
}

}  // namespace vantaro
