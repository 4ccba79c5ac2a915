// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/update_banner.h"

#include <gtest/gtest.h>
#include <QTextDocument>

namespace vantaro {
namespace {

// Whatever the version text holds, the tooltip shows it as written: markup in it is text, not
// an image to load or a style to apply.
TEST(UpdateBannerTest, TooltipShowsTheVersionAsPlainText) {
    for (const QString& version :
         {QStringLiteral("1.4.0"), QStringLiteral("<img src=\"/dev/zero\">"),
          QStringLiteral("<b>2</b> & more")}) {
        SCOPED_TRACE(version.toStdString());
        UpdateBanner banner;
        banner.setVersion(version);
        QTextDocument shown;
        if (Qt::mightBeRichText(banner.toolTip())) {
            shown.setHtml(banner.toolTip());
        } else {
            shown.setPlainText(banner.toolTip());
        }
        EXPECT_EQ(shown.toPlainText(), QStringLiteral("Download Vantaro ") + version);
        EXPECT_EQ(shown.toHtml().contains(QStringLiteral("<img")), false);
    }
}

}  // namespace
}  // namespace vantaro
