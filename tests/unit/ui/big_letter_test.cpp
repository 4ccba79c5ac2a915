// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/big_letter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "gestures/gesture_recognizer.h"

namespace vantaro {
namespace {

TEST(BigLetterTest, ShowsHowToDrawTheLettersFirstBuiltInStroke) {
    BigLetter big;
    big.setLetter(QStringLiteral("T"));
    ASSERT_TRUE(big.guide().has_value());
    const Stroke& t = GestureRecognizer::builtInStrokes().at("T").front();
    const auto expected = LetterGuide::fit(t, {0, 0}, big.width(), 16, 9);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(big.guide()->path, expected->path);
    EXPECT_FALSE(big.toolTip().isEmpty());

    // The start dot is drawn in the accent colour, apart from the white letter and path.
    QImage image(big.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    big.render(&image);
    const QColor dot = image.pixelColor(int(big.guide()->start.x), int(big.guide()->start.y));
    EXPECT_NE(dot, image.pixelColor(1, 1));

    // Anything but a capital has no guide.
    big.setLetter(QStringLiteral("é"));
    EXPECT_FALSE(big.guide().has_value());
    EXPECT_TRUE(big.toolTip().isEmpty());
}

}  // namespace
}  // namespace vantaro
