// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace vantaro {

class ToggleSwitch;

// A labelled switch bound to one Boolean setting: the title (and an optional caption under
// it) on the left, the switch on the right. A click writes the setting; `refresh` reads it.
class SwitchRow : public QWidget {
    Q_OBJECT

public:
    SwitchRow(const QString& title, const std::optional<QString>& caption,
              std::function<bool()> read, std::function<void(bool)> write,
              QWidget* parent = nullptr);

    void refresh();

    QString title() const;
    ToggleSwitch& toggle() const { return *toggle_; }
    QLabel* captionLabel() const { return caption_; }

private:
    std::function<bool()> read_;
    QLabel* title_;
    QLabel* caption_ = nullptr;
    ToggleSwitch* toggle_;
};

}  // namespace vantaro
