// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "ui/panel_style.h"

#include <QFontDatabase>
#include <QWidget>

namespace vantaro {
namespace {

// Builds the panel's dark palette, reads colours back from a widget's palette for painting, and
// makes the text styles. The accent is written into the highlight role of one widget, Qt hands it
// down to the children, and each control reads it from its own palette. Fonts start from the
// application's default or the system's fixed font and get a size in pixels.
QFont sized(QFont font, int pixelSize, QFont::Weight weight = QFont::Normal) {
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

}  // namespace

QPalette PanelStyle::darkPalette() {
    const QColor window = QColor::fromRgbF(0.11f, 0.11f, 0.13f);
    const QColor base = QColor::fromRgbF(0.16f, 0.16f, 0.19f);
    const QColor text = QColor::fromRgbF(0.95f, 0.95f, 0.97f);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, base);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(secondaryRole, QColor::fromRgbF(0.95f, 0.95f, 0.97f, 0.55f));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor::fromRgbF(0.45f, 0.7f, 1.0f));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        // Must follow the calls above: setColor without a group writes all groups and would
        // overwrite these fainter disabled colours.
        palette.setColor(QPalette::Disabled, role, QColor::fromRgbF(0.95f, 0.95f, 0.97f, 0.35f));
    }
    return palette;
}

void PanelStyle::setAccent(QWidget& widget, const Rgba& color) {
    const QColor accent = toColor(color);
    // The settings panel calls this at each refresh; without the check every call would send a
    // palette change through all its children.
    if (widget.palette().color(QPalette::Highlight) == accent) {
        return;
    }
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Highlight, accent);
    widget.setPalette(palette);
}

QColor PanelStyle::toColor(const Rgba& color) {
    return QColor::fromRgbF(static_cast<float>(color.r), static_cast<float>(color.g),
                            static_cast<float>(color.b), static_cast<float>(color.a));
}

QColor PanelStyle::accent(const QWidget& widget) {
    // Reads the active group whatever the widget's state, so the accent does not change when the
    // window loses focus or the control is disabled.
    return widget.palette().color(QPalette::Active, QPalette::Highlight);
}

QColor PanelStyle::primary(const QWidget& widget, double opacity) {
    QColor color = widget.palette().color(QPalette::Active, QPalette::WindowText);
    // Scales the palette's own alpha instead of replacing it: a text colour at 0.5 asked for at
    // 0.2 gives 0.1.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QColor PanelStyle::secondary(const QWidget& widget) {
    return widget.palette().color(QPalette::Active, secondaryRole);
}

QFont PanelStyle::headline() {
    return sized(QFont(), 13, QFont::DemiBold);
}
QFont PanelStyle::subheadline() {
    return sized(QFont(), 12);
}
QFont PanelStyle::caption() {
    return sized(QFont(), 11);
}
QFont PanelStyle::captionMonospaced() {
    return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), 11);
}

}  // namespace vantaro
