// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/x11_overlay_window.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xcb_icccm.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/x11/xcb_connection.h"

namespace vantaro {
namespace {

// Shows drawn frames in a 32-bit window that lets clicks through and that no window manager
// handles. create() builds it unmapped; for each frame beginFrame() lends an image and present()
// uploads the changed rectangles, while clear() removes old ones. The images are either two shared
// memory segments, each lent again once the server reports it has read it, or one private image
// copied into the requests. In shaped mode the bounding shape decides which pixels exist, so
// reshape() has to come just before present().
constexpr char kWindowName[] = "Vantaro trail";

// Takes the first TrueColor visual of depth 32, the depth that leaves 8 bits for alpha beside 24
// of colour. 0 means the screen has none; createWindow() then gives up.
xcb_visualid_t argbVisual(const xcb_screen_t& screen) {
    for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(&screen); depth.rem;
         xcb_depth_next(&depth)) {
        if (depth.data->depth != 32)
            continue;
        for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
             xcb_visualtype_next(&visual)) {
            if (visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR)
                return visual.data->visual_id;
        }
    }
    return 0;
}

// Shared memory reaches only a server on this machine: one over a local socket.
bool isLocal(xcb_connection_t* c) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // A server reached over TCP counts as remote even on the loopback address, and so does one
    // whose peer cannot be read. Both get their pixels through the socket.
    return ::getpeername(xcb_get_file_descriptor(c), reinterpret_cast<sockaddr*>(&address),
                         &length) == 0 &&
           address.ss_family == AF_UNIX;
}

// WM_CLASS as Qt sets it for the program's other windows: the instance, then the class.
QByteArray windowClass() {
    QByteArray instance = qgetenv("RESOURCE_NAME");
    const QStringList arguments = QCoreApplication::arguments();
    if (instance.isEmpty() && !arguments.isEmpty())
        instance = QFileInfo(arguments.first()).fileName().toLocal8Bit();
    // The property holds two strings, each with its own terminating zero: a program started as
    // /usr/bin/foo with the application name Bar gives "foo", 0, "Bar", 0, which is 8 bytes.
    return instance + '\0' + QCoreApplication::applicationName().toLocal8Bit() + '\0';
}

}  // namespace

// In shared memory, image only wraps memory and does not own it, so it must not be used after the
// detach. While inFlight is set the server may still be reading the pixels, and drawing into them
// could tear the frame on screen.
struct X11OverlayWindow::Buffer {
    QImage image;
    std::uint32_t segment = 0;  // 0: not in shared memory
    void* memory = nullptr;
    bool inFlight = false;
};

std::unique_ptr<X11OverlayWindow> X11OverlayWindow::create(const QRect& deviceGeometry,
                                                           const QString& displayName,
                                                           Upload upload) {
    auto x = std::make_unique<XcbConnection>(displayName);
    // X refuses a window with a width or height of 0, so an empty geometry is turned away before
    // anything is created.
    if (!x->isUp() || deviceGeometry.isEmpty())
        return nullptr;
    std::unique_ptr<X11OverlayWindow> window(
        new X11OverlayWindow(std::move(x), deviceGeometry, upload));
    // The constructor cannot return a failure; a window_ still at none is how it tells.
    if (window->window_ == XCB_WINDOW_NONE)
        return nullptr;
    return window;
}

X11OverlayWindow::X11OverlayWindow(std::unique_ptr<XcbConnection> x, const QRect& deviceGeometry,
                                   Upload upload)
    : x_(std::move(x)), size_(deviceGeometry.size()) {
    if (!createWindow(deviceGeometry))
        return;
    describeWindow();
    if (upload == Upload::sharedMemoryWhereLocal)
        attachSharedBuffers();
    // Still empty if shared memory was not asked for, the server is remote or any step of the
    // setup failed. Only this private image needs filling: new shared segments start zeroed, which
    // is already transparent.
    if (buffers_.empty()) {
        buffers_.resize(1);
        buffers_[0].image = QImage(size_, QImage::Format_ARGB32_Premultiplied);
        buffers_[0].image.fill(Qt::transparent);
    }
    xcb_flush(x_->get());
}

// Also runs after createWindow() failed halfway, hence the test before each release.
X11OverlayWindow::~X11OverlayWindow() {
    xcb_connection_t* c = x_->get();
    for (Buffer& buffer : buffers_) {
        if (buffer.segment)
            xcb_shm_detach(c, buffer.segment);
        // Dropped before shmdt, since it points into that memory.
        buffer.image = QImage();
        if (buffer.memory)
            ::shmdt(buffer.memory);
    }
    if (gc_)
        xcb_free_gc(c, gc_);
    if (window_ != XCB_WINDOW_NONE)
        xcb_destroy_window(c, window_);
    if (colormap_ != XCB_COLORMAP_NONE)
        xcb_free_colormap(c, colormap_);
    xcb_flush(c);
}

bool X11OverlayWindow::createWindow(const QRect& deviceGeometry) {
    xcb_connection_t* c = x_->get();
    const xcb_visualid_t visual = argbVisual(*x_->screen());
    if (!visual)
        return false;
    colormap_ = xcb_generate_id(c);
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap_, x_->root(), visual);
    const xcb_window_t window = xcb_generate_id(c);
    // A window of another depth than its parent needs its own border pixel and colormap. The
    // background is transparent black, so a freshly mapped window shows nothing.
    const std::array<std::uint32_t, 4> values{0, 0, 1, colormap_};
    // The values must follow the bit order of the mask: background pixel, border pixel,
    // override-redirect, colormap. Override-redirect keeps window managers from placing, framing
    // or stacking the window. The checked request costs a round trip but tells whether the window
    // really exists.
    const xcb_void_cookie_t created = xcb_create_window_checked(
        c, 32, window, x_->root(), std::int16_t(deviceGeometry.x()),
        std::int16_t(deviceGeometry.y()), std::uint16_t(deviceGeometry.width()),
        std::uint16_t(deviceGeometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
        XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP,
        values.data());
    if (xcb_generic_error_t* error = xcb_request_check(c, created)) {
        std::free(error);
        return false;
    }
    // Set only once the server has confirmed the window, so the destructor never destroys one that
    // was not made. A colormap created before a failure is already in colormap_ and is freed
    // there.
    window_ = window;
    gc_ = xcb_generate_id(c);
    xcb_create_gc(c, gc_, window_, 0, nullptr);
    // An empty input shape: every click goes to the window below.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                         window_, 0, 0, 0, nullptr);
    return true;
}

void X11OverlayWindow::describeWindow() {
    xcb_connection_t* c = x_->get();
    const char* names[] = {"_NET_WM_NAME",
                           "UTF8_STRING",
                           "_NET_WM_PID",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_ABOVE",
                           "_NET_WM_STATE_STAYS_ON_TOP",
                           "_NET_WM_STATE_SKIP_TASKBAR",
                           "_NET_WM_STATE_SKIP_PAGER"};
    constexpr size_t kCount = std::size(names);
    std::array<xcb_intern_atom_cookie_t, kCount> cookies{};
    // All requests go out before the first reply is awaited, so the names cost about one round
    // trip together instead of one each.
    for (size_t i = 0; i < kCount; ++i)
        cookies[i] = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, kCount> atoms{};
    for (size_t i = 0; i < kCount; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    // Picked by position: a change to the order of names must be carried over to these indices.
    const xcb_atom_t netWmName = atoms[0], utf8 = atoms[1], pid = atoms[2], windowType = atoms[3],
                     normal = atoms[4], state = atoms[5];
    const std::array<xcb_atom_t, 4> states{atoms[6], atoms[7], atoms[8], atoms[9]};

    // length counts items of format bits, not bytes: the window name passes 13 with format 8, the
    // four states pass 4 with format 32.
    auto set = [&](xcb_atom_t property, xcb_atom_t type, std::uint8_t format, std::uint32_t length,
                   const void* data) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, property, type, format, length,
                            data);
    };
    const std::uint32_t nameLength = std::uint32_t(std::strlen(kWindowName));
    set(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, nameLength, kWindowName);
    set(netWmName, utf8, 8, nameLength, kWindowName);
    const QByteArray wmClass = windowClass();
    set(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, std::uint32_t(wmClass.size()), wmClass.constData());
    const std::uint32_t processId = std::uint32_t(::getpid());
    set(pid, XCB_ATOM_CARDINAL, 32, 1, &processId);
    set(windowType, XCB_ATOM_ATOM, 32, 1, &normal);
    set(state, XCB_ATOM_ATOM, 32, std::uint32_t(states.size()), states.data());
    // Never focused: no input hint.
    xcb_icccm_wm_hints_t hints{};
    xcb_icccm_wm_hints_set_input(&hints, 0);
    xcb_icccm_set_wm_hints(c, window_, &hints);
}

// All or nothing: buffers_ is touched only when both segments are attached on both sides. With
// two, a frame can be drawn while the server still reads the previous one.
void X11OverlayWindow::attachSharedBuffers() {
    xcb_connection_t* c = x_->get();
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present || !isLocal(c))
        return;
    // Four bytes per pixel and no padding between rows: 1920 x 1080 needs 8294400 bytes for each
    // buffer.
    const size_t bytes = size_t(size_.width()) * size_t(size_.height()) * 4;
    std::vector<Buffer> buffers(2);
    for (Buffer& buffer : buffers) {
        const int id = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0)
            break;
        void* memory = ::shmat(id, nullptr, 0);
        xcb_generic_error_t* error = nullptr;
        if (memory != reinterpret_cast<void*>(-1)) {
            buffer.memory = memory;
            buffer.segment = xcb_generate_id(c);
            // Waits for the server's answer, because the segment is marked for removal right below
            // and the server must have attached it by then. The last argument makes its mapping
            // read-only.
            error = xcb_request_check(
                c, xcb_shm_attach_checked(c, buffer.segment, std::uint32_t(id), 1));
        }
        // The segment goes away once both sides have detached.
        ::shmctl(id, IPC_RMID, nullptr);
        if (!buffer.memory || error) {
            std::free(error);
            // A segment of 0 marks the failure for the test after the loop. memory is kept, as our
            // own side may be attached and still has to be detached.
            buffer.segment = 0;
            break;
        }
        buffer.image = QImage(static_cast<uchar*>(buffer.memory), size_.width(), size_.height(),
                              size_.width() * 4, QImage::Format_ARGB32_Premultiplied);
    }
    // Leaving the loop early also leaves the later buffers at 0. If the second attach fails, the
    // first buffer is detached on both sides and the second only on ours.
    if (std::any_of(buffers.begin(), buffers.end(), [](const Buffer& b) { return !b.segment; })) {
        for (Buffer& buffer : buffers) {
            if (buffer.segment)
                xcb_shm_detach(c, buffer.segment);
            if (buffer.memory)
                ::shmdt(buffer.memory);
        }
        return;
    }
    buffers_ = std::move(buffers);
    // The server hands out extension event codes at run time, so the code is worked out from the
    // extension's first event.
    shmCompletion_ = std::uint8_t(shm->first_event + XCB_SHM_COMPLETION);
}

void X11OverlayWindow::show() {
    if (visible_)
        return;
    visible_ = true;
    xcb_connection_t* c = x_->get();
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    // Raised on every show, since other windows may have been stacked above it in the meantime.
    xcb_configure_window(c, window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // Mapped before the clear below, which would do nothing to an unmapped window.
    xcb_map_window(c, window_);
    // Whatever the window held before it was hidden is gone.
    xcb_clear_area(c, 0, window_, 0, 0, 0, 0);
    xcb_flush(c);
}

void X11OverlayWindow::hide() {
    if (!visible_)
        return;
    visible_ = false;
    xcb_unmap_window(x_->get(), window_);
    xcb_flush(x_->get());
}

void X11OverlayWindow::readEvents() {
    // One read of the socket, then the events it brought.
    for (xcb_generic_event_t* event = xcb_poll_for_event(x_->get()); event;
         event = xcb_poll_for_queued_event(x_->get())) {
        // Errors of unchecked requests also arrive here, with response type 0. Without shared
        // memory shmCompletion_ is 0 as well, so it is tested first to keep an error from passing
        // for a completion.
        if (shmCompletion_ && (event->response_type & 0x7f) == shmCompletion_) {
            const auto* done = reinterpret_cast<const xcb_shm_completion_event_t*>(event);
            for (Buffer& buffer : buffers_) {
                if (buffer.segment == done->shmseg)
                    buffer.inFlight = false;
            }
        }
        std::free(event);
    }
}

// Never waits: null means that the connection is broken or that the server still reads every
// buffer, and the frame has to be skipped. The image keeps the pixels last drawn into it, which
// with two buffers need not be those of the frame shown last. The private image is never in
// flight.
QImage* X11OverlayWindow::beginFrame() {
    readEvents();
    if (xcb_connection_has_error(x_->get()))
        return nullptr;
    for (Buffer& buffer : buffers_) {
        if (!buffer.inFlight) {
            drawing_ = &buffer;
            return &buffer.image;
        }
    }
    return nullptr;
}

void X11OverlayWindow::present(std::span<const QRect> rects) {
    if (!drawing_)
        return;
    Buffer& buffer = *drawing_;
    // Each beginFrame() allows one present(); another call without a new frame does nothing.
    drawing_ = nullptr;
    // Clipped before the loop, so the last part is one that is really uploaded. If the last
    // rectangle lay outside the window and were merely skipped, no completion would be asked for
    // and the buffer would stay in flight.
    const std::vector<QRect> parts = insideWindow(rects);
    xcb_connection_t* c = x_->get();
    for (size_t i = 0; i < parts.size(); ++i) {
        const QRect& r = parts[i];
        if (!buffer.segment) {
            putImage(buffer.image, r);
            continue;
        }
        // Only the last upload asks for the event that frees the image.
        const std::uint8_t sendEvent = i + 1 == parts.size() ? 1 : 0;
        // Image and window have the same size, so a part is read from and written to the same
        // position.
        xcb_shm_put_image(c, window_, gc_, std::uint16_t(size_.width()),
                          std::uint16_t(size_.height()), std::uint16_t(r.x()), std::uint16_t(r.y()),
                          std::uint16_t(r.width()), std::uint16_t(r.height()), std::int16_t(r.x()),
                          std::int16_t(r.y()), 32, XCB_IMAGE_FORMAT_Z_PIXMAP, sendEvent,
                          buffer.segment, 0);
    }
    // With no parts nothing was sent and no completion will come, so the buffer must stay free.
    if (buffer.segment && !parts.empty())
        buffer.inFlight = true;
    xcb_flush(c);
}

void X11OverlayWindow::clear(std::span<const QRect> rects) {
    // A shaped window has no background to clear to; taking the pixels out of its shape uncovers
    // what lies below.
    if (shaped_) {
        combineShape(XCB_SHAPE_SO_SUBTRACT, rects);
        xcb_flush(x_->get());
        return;
    }
    xcb_connection_t* c = x_->get();
    // The window's background is transparent. The parts are never empty: a width or height of 0
    // would clear to the window's edge.
    for (const QRect& r : insideWindow(rects)) {
        xcb_clear_area(c, 0, window_, std::int16_t(r.x()), std::int16_t(r.y()),
                       std::uint16_t(r.width()), std::uint16_t(r.height()));
    }
    xcb_flush(c);
}

void X11OverlayWindow::setShaped(bool shaped) {
    shaped_ = shaped;
    xcb_connection_t* c = x_->get();
    if (shaped) {
        // Empty first, then without a background: nothing of the window shows until a frame
        // adds to its shape, and the server paints nothing black where it does.
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                             window_, 0, 0, 0, nullptr);
        const std::uint32_t none = XCB_BACK_PIXMAP_NONE;
        xcb_change_window_attributes(c, window_, XCB_CW_BACK_PIXMAP, &none);
    } else {
        const std::uint32_t transparent = 0;
        // The background returns before the mask is lifted, so the parts that come back are
        // painted transparent. The clear then wipes the pixels of the last frame.
        xcb_change_window_attributes(c, window_, XCB_CW_BACK_PIXEL, &transparent);
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window_, 0, 0, XCB_NONE);
        xcb_clear_area(c, 0, window_, 0, 0, 0, 0);
    }
    xcb_flush(c);
}

// Does not flush: the shape requests wait in the buffer, and the flush in present() sends them
// along with the image.
void X11OverlayWindow::reshape(std::span<const QRect> left, std::span<const QRect> joined) {
    if (!shaped_)
        return;
    // Only pixels that really leave expose what lies beneath, and the pixels that join show it
    // until the frame's image arrives right after.
    combineShape(XCB_SHAPE_SO_SUBTRACT, left);
    // Comes second, so that a pixel found in both lists ends up inside the shape.
    combineShape(XCB_SHAPE_SO_UNION, joined);
}

// Meant for operations that add up, such as union and subtract: a long list is split over several
// requests, and with a plain set only the last batch would remain.
void X11OverlayWindow::combineShape(std::uint8_t operation, std::span<const QRect> rects) {
    std::vector<xcb_rectangle_t> parts;
    for (const QRect& r : insideWindow(rects)) {
        parts.push_back({std::int16_t(r.x()), std::int16_t(r.y()), std::uint16_t(r.width()),
                         std::uint16_t(r.height())});
    }
    if (parts.empty())
        return;
    xcb_connection_t* c = x_->get();
    // Requests are at most the server's maximum length (in 4-byte units, two per rectangle)
    // with their header.
    const size_t perRequest =
        std::max<size_t>(1, (size_t(xcb_get_maximum_request_length(c)) - 4) / 2);
    // With a maximum of 65535 units a request holds (65535 - 4) / 2 = 32765 rectangles, so 40000
    // go out as 32765 and then 7235.
    for (size_t first = 0; first < parts.size(); first += perRequest) {
        const size_t count = std::min(perRequest, parts.size() - first);
        xcb_shape_rectangles(c, operation, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                             window_, 0, 0, std::uint32_t(count), parts.data() + first);
    }
}

// Clips to the window and drops what becomes empty, keeping the order. In a 100 x 50 window, a 30
// x 20 rectangle at (-10, 40) becomes 20 x 10 at (0, 40). putImage() depends on this: it reads
// image rows unchecked and divides by the row's width.
std::vector<QRect> X11OverlayWindow::insideWindow(std::span<const QRect> rects) const {
    const QRect bounds(QPoint(0, 0), size_);
    std::vector<QRect> parts;
    parts.reserve(rects.size());
    for (const QRect& rect : rects) {
        const QRect part = rect & bounds;
        if (!part.isEmpty())
            parts.push_back(part);
    }
    return parts;
}

void X11OverlayWindow::putImage(const QImage& image, const QRect& rect) {
    xcb_connection_t* c = x_->get();
    // Requests are at most the server's maximum length (in 4-byte units) with their header.
    const size_t rowBytes = size_t(rect.width()) * 4;
    const size_t maxBytes = size_t(xcb_get_maximum_request_length(c)) * 4 - 32;
    // With a maximum of 65535 units, maxBytes is 262108. A part 1000 pixels wide has rows of 4000
    // bytes, so 65 fit, and a height of 200 is sent as 65, 65, 65 and 5 rows.
    const int rowsPerRequest = int(std::max<size_t>(1, maxBytes / rowBytes));
    std::vector<std::uint8_t> rows;
    for (int top = rect.top(); top <= rect.bottom(); top += rowsPerRequest) {
        // bottom() is the last row inside the rectangle, not the one after it, hence the + 1.
        const int count = std::min(rowsPerRequest, rect.bottom() + 1 - top);
        rows.resize(rowBytes * size_t(count));
        for (int y = 0; y < count; ++y) {
            // The request carries the rows of the part back to back, while in the image they lie a
            // full window width apart, so each is copied on its own.
            std::memcpy(rows.data() + rowBytes * size_t(y),
                        image.constScanLine(top + y) + size_t(rect.left()) * 4, rowBytes);
        }
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, std::uint16_t(rect.width()),
                      std::uint16_t(count), std::int16_t(rect.left()), std::int16_t(top), 0, 32,
                      std::uint32_t(rows.size()), rows.data());
    }
}

}  // namespace vantaro
