// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QImage>
#include <QString>
#include <memory>

#include "platform/overlay_window.h"

class QBackingStore;
class QScreen;
class QWindow;

namespace vantaro {

// A frameless, translucent Qt window over one screen that takes no input (on Wayland its input
// region is empty), for a compositor that places and stacks the windows itself: GNOME Shell,
// through Vantaro's extension, which knows them by their title and the program's process. Frames
// are drawn into an image of the program's own and copied into the window's backing store only
// where present() sends them, so the image always holds the last frame. It cannot be shaped:
// the compositor blends every window.
class QtOverlayWindow final : public OverlayWindow {
public:
    // The title the compositor knows the overlays by.
    static constexpr char title[] = "Vantaro trail";

    QtOverlayWindow(QScreen* screen, const QSize& pixelSize);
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
    std::unique_ptr<QWindow> window_;
    std::unique_ptr<QBackingStore> store_;
    QImage image_;
};

// The windows of the screens Qt knows, by their place on the desktop.
class QtOverlayWindowFactory final : public OverlayWindowFactory {
public:
    std::unique_ptr<OverlayWindow> create(const QRect& deviceGeometry) override;
};

}  // namespace vantaro
