// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/qt_overlay_window.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <utility>
#include <vector>

namespace vantaro {
namespace {

// Each part the window tells the compositor may show lit pixels, in order.
struct Told {
    std::vector<std::pair<QPoint, QRect>> parts;
    QtOverlayWindow::LitPart callback() {
        return [this](QPoint corner, QRect part) { parts.emplace_back(corner, part); };
    }
};

// The compositor is told, before each frame, the part that frame sends (which holds all that
// is lit now or was lit before it), nothing twice running, and an empty part when the window
// is shown afresh or cleared; a hidden window sends and tells nothing.
TEST(QtOverlayWindowTest, TheCompositorIsToldThePartThatMayShowLitPixels) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    Told told;
    QtOverlayWindow window(screen, screen->geometry().size(), told.callback());
    const QPoint corner = screen->geometry().topLeft();
    const std::vector<QRect> frame{QRect(10, 10, 20, 20), QRect(100, 40, 5, 5)};
    window.present(frame);
    EXPECT_TRUE(told.parts.empty()) << "hidden";

    window.show();
    window.present(frame);
    window.present(frame);
    window.clear(frame);
    window.hide();
    window.show();
    const std::vector<std::pair<QPoint, QRect>> expected{
        {corner, QRect()},
        {corner, QRect(QPoint(10, 10), QPoint(104, 44))},
        {corner, QRect()},
        {corner, QRect()},
    };
    EXPECT_EQ(told.parts, expected);
    // The image keeps the frames: what was cleared is transparent.
    window.beginFrame()->fill(Qt::white);
    window.clear(frame);
    EXPECT_EQ(qAlpha(window.beginFrame()->pixel(15, 15)), 0);
    EXPECT_EQ(qAlpha(window.beginFrame()->pixel(50, 50)), 255);
}

}  // namespace
}  // namespace vantaro
