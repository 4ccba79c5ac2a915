// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/x11_overlay_window.h"

#include <gtest/gtest.h>
#include <QImage>

#include <array>

#include "e2e/x11_desktop.h"

namespace vantaro::e2e {
namespace {

// The bounds tolerate slight colour shifts, yet grey or white still fails because its green and
// blue equal its red.
bool isRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 50 && qBlue(pixel) < 50;
}

class X11OverlayWindowTest : public ::testing::TestWithParam<X11OverlayWindow::Upload> {};

TEST_P(X11OverlayWindowTest, OnlyTheRectanglesSentReachTheScreenAndClearingErasesThem) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    // The compositor has painted the desktop.
    QImage before;
    // A black corner pixel counts as not painted yet. The null check comes first, since a null
    // image has no pixel to read. The last shot stays in `before` as the baseline for later
    // comparisons.
    ASSERT_TRUE(X11Desktop::waitFor([&] {
        before = desktop.screenshot();
        return !before.isNull() && qGray(before.pixel(0, 0)) > 0;
    }));
    std::unique_ptr<X11OverlayWindow> window =
        X11OverlayWindow::create(QRect(0, 0, 1280, 800), desktop.display(), GetParam());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->usesSharedMemory(),
              GetParam() == X11OverlayWindow::Upload::sharedMemoryWhereLocal);
    window->show();
    const QString info = desktop.run("xwininfo", {"-id", QString::number(window->nativeId())});
    EXPECT_TRUE(info.contains("Depth: 32")) << info.toStdString();
    EXPECT_TRUE(info.contains("Override Redirect State: yes"));
    EXPECT_TRUE(info.contains("Vantaro trail"));

    // Frames in a row: each image is painted red all over, only one square is sent.
    for (const QRect& square :
         {QRect(100, 100, 40, 40), QRect(300, 100, 40, 40), QRect(500, 100, 40, 40)}) {
        QImage* image = nullptr;
        // beginFrame() may give null, so it is asked again until an image comes, which the lambda
        // leaves in the outer pointer.
        ASSERT_TRUE(X11Desktop::waitFor([&] { return (image = window->beginFrame()) != nullptr; }));
        EXPECT_EQ(image->size(), QSize(1280, 800));
        image->fill(qRgba(255, 0, 0, 255));
        const std::array rects{square};
        window->present(rects);
    }
    QImage shot;
    // (520, 120) lies in the last square sent, x 500 to 539, so the wait ends only once the final
    // frame shows.
    ASSERT_TRUE(X11Desktop::waitFor([&] {
        shot = desktop.screenshot();
        return isRed(shot.pixel(520, 120));
    }));
    EXPECT_TRUE(isRed(shot.pixel(120, 120)));
    // Row 139 is the last of a square 40 high that starts at 100.
    EXPECT_TRUE(isRed(shot.pixel(320, 139)));
    // x 200 falls between the first two squares and y 150 below the third: red in the image but
    // never sent, so the baseline colour must remain.
    EXPECT_EQ(shot.pixel(200, 120), before.pixel(200, 120));
    EXPECT_EQ(shot.pixel(520, 150), before.pixel(520, 150));

    const std::array cleared{QRect(100, 100, 40, 40), QRect(500, 100, 40, 40)};
    window->clear(cleared);
    EXPECT_TRUE(X11Desktop::waitFor([&] {
        shot = desktop.screenshot();
        return shot.pixel(120, 120) == before.pixel(120, 120) &&
               shot.pixel(520, 120) == before.pixel(520, 120);
    }));
    // The middle square was left out of `cleared`, and `shot` is still the picture that ended the
    // wait.
    EXPECT_TRUE(isRed(shot.pixel(320, 120)));
}

INSTANTIATE_TEST_SUITE_P(Uploads, X11OverlayWindowTest,
                         ::testing::Values(X11OverlayWindow::Upload::sharedMemoryWhereLocal,
                                           X11OverlayWindow::Upload::putImage));

}  // namespace
}  // namespace vantaro::e2e
