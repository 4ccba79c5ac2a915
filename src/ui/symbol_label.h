// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QWidget>

#include "ui/symbol_painter.h"

namespace vantaro {

// A symbol at a fixed size in the panel's text colour or its secondary one, for layouts. It is
// drawn when painted, so it stays sharp at any scale.
class SymbolLabel : public QWidget {
public:
    enum class Tone { primary, secondary };

    SymbolLabel(Symbol symbol, int size, Tone tone, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol symbol_;
    Tone tone_;
};

}  // namespace vantaro
