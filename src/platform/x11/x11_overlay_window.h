// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <xcb/xcb.h>

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/overlay_window.h"

namespace vantaro {

class XcbConnection;

// An override-redirect window of the 32-bit ARGB visual with an empty input shape, on a
// connection of its own. Frames reach it through two shared-memory images: each upload asks
// the server for a completion event instead of waiting for it, and the next frame is drawn
// into the image not in flight. Where shared memory cannot be used (a remote display) one
// image is sent with plain PutImage requests. Shaped, its bounding shape follows the frames
// through rectangle requests of the X Shape extension (only what changed), and it has no
// background, so that pixels joining the shape show what lies beneath until the frame's image
// reaches them.
class X11OverlayWindow final : public OverlayWindow {
public:
    // How frames travel to the server.
    enum class Upload { sharedMemoryWhereLocal, putImage };

    // Null when the display cannot be reached or has no 32-bit TrueColor visual. An empty
    // display name means $DISPLAY.
    static std::unique_ptr<X11OverlayWindow> create(const QRect& deviceGeometry,
                                                    const QString& displayName = {},
                                                    Upload upload = Upload::sharedMemoryWhereLocal);
    ~X11OverlayWindow() override;

    void show() override;
    void hide() override;
    bool isVisible() const override { return visible_; }
    unsigned long nativeId() const override { return window_; }
    QSize pixelSize() const override { return size_; }
    QImage* beginFrame() override;
    void present(std::span<const QRect> rects) override;
    void clear(std::span<const QRect> rects) override;
    void setShaped(bool shaped) override;
    bool isShaped() const override { return shaped_; }
    void reshape(std::span<const QRect> left, std::span<const QRect> joined) override;

    // Whether frames travel through shared memory (false: PutImage requests).
    bool usesSharedMemory() const { return shmCompletion_ != 0; }

private:
    struct Buffer;

    X11OverlayWindow(std::unique_ptr<XcbConnection> x, const QRect& deviceGeometry, Upload upload);
    bool createWindow(const QRect& deviceGeometry);
    void describeWindow();
    void attachSharedBuffers();
    void readEvents();
    void putImage(const QImage& image, const QRect& rect);
    // Applies `operation` with the rectangles (device pixels) to the bounding shape.
    void combineShape(std::uint8_t operation, std::span<const QRect> rects);
    // The rectangles' parts within the window, empty ones left out.
    std::vector<QRect> insideWindow(std::span<const QRect> rects) const;

    std::unique_ptr<XcbConnection> x_;
    QSize size_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_colormap_t colormap_ = XCB_COLORMAP_NONE;
    xcb_gcontext_t gc_ = 0;
    std::uint8_t shmCompletion_ = 0;  // the completion event's code; 0 without shared memory
    std::vector<Buffer> buffers_;
    Buffer* drawing_ = nullptr;  // handed out by beginFrame()
    bool visible_ = false;
    bool shaped_ = false;
};

class X11OverlayWindowFactory final : public OverlayWindowFactory {
public:
    std::unique_ptr<OverlayWindow> create(const QRect& deviceGeometry) override {
        return X11OverlayWindow::create(deviceGeometry);
    }
};

}  // namespace vantaro
