// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/x11_screen_capture.h"

#include <cstdlib>

#include "platform/x11/xcb_connection.h"

namespace vantaro {

namespace {

// Bits per pixel the server uses for images of the given depth, or 0.
int bitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
    // Depth alone does not give the storage size: 24-bit pixels may be packed into 24 or padded to
    // 32 bits, so the server's format list decides.
    for (xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0;
         xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    }
    return 0;
}

}  // namespace

X11ScreenCapture::X11ScreenCapture(const QString& displayName)
    : x_(std::make_unique<XcbConnection>(displayName)) {}

X11ScreenCapture::~X11ScreenCapture() = default;

void X11ScreenCapture::saveScreenshot() {
    const QImage image = grabRoot();
    if (image.isNull())
        return;
    saveWithoutReplacing(image, defaultFolder(), fileName(QDateTime::currentDateTime()));
}

// Gives a null image when the connection is down, the pixel layout is unsupported, the request
// fails or the data is too short; saveScreenshot() then writes nothing.
QImage X11ScreenCapture::grabRoot() {
    if (!x_->isUp())
        return {};
    const xcb_screen_t* screen = x_->screen();
    const xcb_setup_t* setup = xcb_get_setup(x_->get());
    // Only the usual true-colour layout: 24 or 32 bits deep, 32 bits per pixel, BGRX in memory.
    if ((screen->root_depth != 24 && screen->root_depth != 32) ||
        bitsPerPixel(setup, screen->root_depth) != 32 ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        return {};
    }
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    xcb_generic_error_t* error = nullptr;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        x_->get(),
        xcb_get_image(x_->get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0u),
        &error);
    std::free(error);
    if (!reply)
        return {};
    QImage image;
    const int length = xcb_get_image_data_length(reply);
    // The height test also guards the division below. At 1920x1080 at least 8294400 bytes are
    // needed, and that length gives a stride of 7680.
    if (height > 0 && length >= width * height * 4) {
        const int stride = length / height;
        // The inner QImage only wraps the reply's memory, so the deep copy must be made before the
        // reply is freed. RGB32 carries no alpha, which lets depths 24 and 32 share one path.
        image =
            QImage(xcb_get_image_data(reply), width, height, stride, QImage::Format_RGB32).copy();
    }
    std::free(reply);
    return image;
}

}  // namespace vantaro
