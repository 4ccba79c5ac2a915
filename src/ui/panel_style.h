// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

#include "common/rgba.h"

class QWidget;

namespace vantaro {

// The look shared by the panel's controls: its dark palette, its text styles and the colours
// derived from the palette. The accent (the trail's mid colour) travels as the palette's
// highlight colour, so every control below a tab follows it.
struct PanelStyle {
    // Secondary text (captions, read-outs) is drawn in this role of the palette, so labels can
    // take it as their foreground role and follow palette changes.
    static constexpr QPalette::ColorRole secondaryRole = QPalette::PlaceholderText;

    static QPalette darkPalette();
    // Sets the accent of `widget` and everything inside it.
    static void setAccent(QWidget& widget, const Rgba& color);

    static QColor toColor(const Rgba& color);
    static QColor accent(const QWidget& widget);
    // The text colour of the palette at `opacity`.
    static QColor primary(const QWidget& widget, double opacity = 1.0);
    static QColor secondary(const QWidget& widget);

    static QFont headline();
    static QFont subheadline();
    static QFont caption();
    static QFont captionMonospaced();
};

}  // namespace vantaro
