// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QRegion>
#include <vector>

#include "platform/overlay_window.h"

namespace vantaro {

// An overlay window in memory: one image, the device pixels sent to it and cleared in it, and
// its shape.
class FakeOverlayWindow final : public OverlayWindow {
public:
    explicit FakeOverlayWindow(const QRect& geometry)
        : geometry(geometry), image(geometry.size(), QImage::Format_ARGB32_Premultiplied) {
        image.fill(Qt::transparent);
    }

    void show() override { visible = true; }
    void hide() override { visible = false; }
    bool isVisible() const override { return visible; }
    unsigned long nativeId() const override { return 0; }
    QSize pixelSize() const override { return geometry.size(); }
    QImage* beginFrame() override { return busy ? nullptr : &image; }
    void present(std::span<const QRect> rects) override {
        for (const QRect& rect : rects) {
            presented += rect;
            sent.push_back(rect);
        }
    }
    void clear(std::span<const QRect> rects) override {
        for (const QRect& rect : rects) {
            cleared += rect;
            shape -= rect;
        }
    }
    void setShaped(bool on) override {
        shaped = on;
        shape = QRegion();
    }
    bool isShaped() const override { return shaped; }
    void reshape(std::span<const QRect> left, std::span<const QRect> joined) override {
        for (const QRect& rect : left)
            shape -= rect;
        for (const QRect& rect : joined)
            shape += rect;
    }

    const QRect geometry;
    QImage image;
    bool visible = false;
    bool busy = false;  // every image in flight: frames are skipped
    QRegion presented;
    std::vector<QRect> sent;  // the rectangles presented, as they came
    QRegion cleared;
    bool shaped = false;
    QRegion shape;  // while shaped
};

class FakeOverlayWindowFactory final : public OverlayWindowFactory {
public:
    std::unique_ptr<OverlayWindow> create(const QRect& deviceGeometry) override {
        auto window = std::make_unique<FakeOverlayWindow>(deviceGeometry);
        windows.push_back(window.get());
        return window;
    }
    // Every window made so far (owned by the controller; a test must not use one after it is
    // gone).
    std::vector<FakeOverlayWindow*> windows;
};

}  // namespace vantaro
