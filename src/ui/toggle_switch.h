// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QAbstractButton>

namespace vantaro {

// A switch-style toggle drawn in the accent colour. Its label is not drawn; it is the
// accessible name. A click flips it and emits `clicked(bool)`; refreshing it from a setting
// with `setChecked` emits nothing that writes back.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    enum class Size { small, mini };

    explicit ToggleSwitch(const QString& label, Size size = Size::small, QWidget* parent = nullptr);

    // Shows `on` without announcing a user change.
    void setCheckedSilently(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Size size_;
};

}  // namespace vantaro
