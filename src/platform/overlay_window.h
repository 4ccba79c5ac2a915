// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QImage>
#include <QRect>
#include <memory>
#include <span>

namespace vantaro {

// A transparent window over one whole screen that every click passes through and that never
// takes focus or becomes active, drawn into frame by frame. Its pixels are device pixels; its
// frames are premultiplied ARGB images of the window's size.
class OverlayWindow {
public:
    virtual ~OverlayWindow() = default;

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    // The native window (for pacing frames to its screen's refreshes).
    virtual unsigned long nativeId() const = 0;
    // The window's size in device pixels.
    virtual QSize pixelSize() const = 0;

    // The image to draw the next frame into: the window's size, holding whatever was drawn into
    // it some frames ago (a caller repaints every pixel it hands to present()). Null while every
    // image is still on its way to the window: the caller skips the frame.
    virtual QImage* beginFrame() = 0;
    // Sends `rects` (device pixels) of the image beginFrame() returned to the window.
    virtual void present(std::span<const QRect> rects) = 0;
    // Makes `rects` (device pixels) of the window transparent, without an image; a shaped
    // window leaves them out of its shape.
    virtual void clear(std::span<const QRect> rects) = 0;

    // Shaped, the window shows only the pixels of its shape, opaque, and nothing elsewhere: for
    // a display without a compositing manager, which would paint transparent pixels black.
    // Unshaped (as made), it shows all its pixels, blended over what lies beneath. Either way
    // it starts over empty: unshaped transparent, shaped with an empty shape.
    virtual void setShaped(bool shaped) = 0;
    virtual bool isShaped() const = 0;
    // Takes `left` (device pixels) out of a shaped window's shape and adds `joined`; before the
    // frame that draws them is presented.
    virtual void reshape(std::span<const QRect> left, std::span<const QRect> joined) = 0;
};

// Makes the overlay window of one screen; null where the display cannot show a transparent
// window.
class OverlayWindowFactory {
public:
    virtual ~OverlayWindowFactory() = default;
    // `deviceGeometry` is the screen's rectangle on the root window in device pixels.
    virtual std::unique_ptr<OverlayWindow> create(const QRect& deviceGeometry) = 0;
};

}  // namespace vantaro
