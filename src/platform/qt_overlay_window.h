// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/overlay_window.h"

class QBackingStore;
class QScreen;
class QWindow;

namespace vantaro {

// A frameless, translucent Qt window over one screen that takes no input (on Wayland its input
// region is empty), for a compositor that places and stacks the windows itself: GNOME Shell,
// through Vantaro's extension, which knows them by their title and the program's process. The
// title is "Vantaro trail X,Y": X, Y is the screen's top-left corner on the desktop (device
// pixels), where the window belongs; its size is fixed to the screen's. Frames
// are drawn into an image of the program's own and copied into the window's backing store only
// where present() sends them, so the image always holds the last frame. It cannot be shaped:
// the compositor blends every window.
//
// A compositor that repaints whole screens paints a window over a whole screen at every frame,
// wherever its pixels are transparent; so before each frame the window says which part of it
// may show lit pixels (what the frame sends, which holds everything lit now or by the last
// frame), and an empty part once it is all transparent, for the compositor to paint only that.
class QtOverlayWindow final : public OverlayWindow {
public:
    // The title the compositor knows the overlays by, before the screen's corner.
    static constexpr char title[] = "Vantaro trail";
    // Told the window's top-left corner and the part of it that may show lit pixels, both in
    // device pixels (the corner on the desktop, the part within the window).
    using LitPart = std::function<void(QPoint corner, QRect part)>;

    QtOverlayWindow(QScreen* screen, const QSize& pixelSize, LitPart litPart);
    ~QtOverlayWindow() override;

    void show() override;
    void hide() override;
    bool isVisible() const override;
    unsigned long nativeId() const override;
    QSize pixelSize() const override { return image_.size(); }
    QImage* beginFrame() override { return &image_; }
    void present(std::span<const QRect> rects) override;
    void clear(std::span<const QRect> rects) override;
    void setShaped(bool) override {}
    bool isShaped() const override { return false; }
    void reshape(std::span<const QRect>, std::span<const QRect>) override {}

    QWindow& window() { return *window_; }

private:
    void tellLit(const QRect& part);
    // Copies `rects` (device pixels) of the image to the window.
    void flush(std::span<const QRect> rects);

    LitPart litPart_;
    QPoint corner_;
    std::optional<QRect> toldLit_;
    std::unique_ptr<QWindow> window_;
    std::unique_ptr<QBackingStore> store_;
    QImage image_;
};

// The windows of the screens Qt knows, by their place on the desktop.
class QtOverlayWindowFactory final : public OverlayWindowFactory {
public:
    explicit QtOverlayWindowFactory(QtOverlayWindow::LitPart litPart)
        : litPart_(std::move(litPart)) {}
    std::unique_ptr<OverlayWindow> create(const QRect& deviceGeometry) override;

private:
    QtOverlayWindow::LitPart litPart_;
};

}  // namespace vantaro
