// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/rounded_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace vantaro {

QFont roundedFont(int pixelSize) {
    // In order of preference: the first family installed wins.
    const QStringList roundedFamilies = {QStringLiteral("Nunito"),
                                         QStringLiteral("Varela Round"),
                                         QStringLiteral("M PLUS Rounded 1c"),
                                         QStringLiteral("Quicksand"),
                                         QStringLiteral("Comfortaa"),
                                         QStringLiteral("Arial Rounded MT Bold")};
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    for (const QString& family : roundedFamilies) {
        // Asked first because Qt silently substitutes another font for a missing family, which
        // would end the search too early. With none installed the default family stays, guided by
        // the sans-serif hint.
        if (QFontDatabase::hasFamily(family)) {
            font.setFamily(family);
            break;
        }
    }
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace vantaro
