// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/desktop_frame.h"

#include <gtest/gtest.h>

namespace vantaro {
namespace {

const QRectF kPrimary(0, 0, 1280, 800);

TEST(DesktopFrameTest, LogicalPointsAndRectanglesTurnYUpAtThePrimaryScreensLowerLeft) {
    EXPECT_EQ(DesktopFrame::fromLogical(QPointF(0, 800), kPrimary), (Point{0, 0}));
    EXPECT_EQ(DesktopFrame::fromLogical(QPointF(100, 100), kPrimary), (Point{100, 700}));
    // A screen to the right, and one above the primary (negative logical y).
    EXPECT_EQ(DesktopFrame::fromLogical(QRectF(1280, 0, 1920, 1080), kPrimary),
              QRectF(1280, -280, 1920, 1080));
    EXPECT_EQ(DesktopFrame::fromLogical(QRectF(0, -600, 800, 600), kPrimary),
              QRectF(0, 800, 800, 600));
    // The primary itself need not sit at the root window's origin.
    EXPECT_EQ(DesktopFrame::fromLogical(QPointF(300, 50), QRectF(200, 0, 800, 600)),
              (Point{100, 550}));
}

TEST(DesktopFrameTest, DevicePixelsBecomePointsByTheRatioOfTheScreenHoldingThem) {
    // Qt keeps each screen's corner in device pixels and divides its size by the ratio.
    const std::vector<DesktopFrame::ScreenScale> screens{{QRectF(0, 0, 640, 400), 2.0},
                                                         {QRectF(1280, 0, 1920, 1080), 1.0}};
    struct Case {
        QPointF device;
        QPointF logical;
    };
    for (const Case& c :
         {Case{{0, 0}, {0, 0}}, Case{{400, 300}, {200, 150}}, Case{{1279, 799}, {639.5, 399.5}},
          Case{{1280, 10}, {1280, 10}}, Case{{2000, 500}, {2000, 500}},
          // Outside every screen: the first screen's ratio.
          Case{{100, 1000}, {50, 500}}}) {
        EXPECT_EQ(DesktopFrame::logicalFromDevice(c.device, screens), c.logical)
            << c.device.x() << "," << c.device.y();
    }
}

TEST(DesktopFrameTest, ContainmentIsHalfOpenSoABorderPointIsOnOneScreen) {
    const QRectF left(0, 0, 640, 800);
    const QRectF right(640, 0, 640, 800);
    EXPECT_TRUE(DesktopFrame::contains(left, {0, 0}));
    EXPECT_FALSE(DesktopFrame::contains(left, {640, 10}));
    EXPECT_TRUE(DesktopFrame::contains(right, {640, 10}));
    EXPECT_FALSE(DesktopFrame::contains(left, {10, 800}));
    EXPECT_FALSE(DesktopFrame::contains(left, {-0.5, 10}));
}

}  // namespace
}  // namespace vantaro
