// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QAbstractButton>
#include <optional>

namespace vantaro {

// One button of the panel's tab switcher: its title and, for tabs that count something, a
// badge. The selected one is drawn on a faint rounded plate in the primary text colour.
class TabButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TabButton(const QString& title, QWidget* parent = nullptr);

    // None: no badge. Every number is shown, zero included.
    void setBadge(std::optional<int> badge);
    std::optional<int> badge() const { return badge_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<int> badge_;
};

}  // namespace vantaro
