// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QPushButton>

class QMenu;

namespace vantaro {

// A pop-up button: a rounded face showing the current choice (text and optional icon) with
// an up-down chevron, opening its menu on click.
class MenuButton : public QPushButton {
    Q_OBJECT

public:
    enum class Size { regular, small };

    explicit MenuButton(Size size = Size::regular, QWidget* parent = nullptr);

    QMenu& popup() const { return *menu_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Size size_;
    QMenu* menu_;
};

}  // namespace vantaro
