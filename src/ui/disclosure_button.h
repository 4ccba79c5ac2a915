// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

namespace vantaro {

// The header of a collapsible section: a small upper-case title and a chevron that points
// down while the section is collapsed and turns to point up while it is expanded.
class DisclosureButton : public QAbstractButton {
    Q_OBJECT

public:
    // `showName` and `hideName` are the accessible names while collapsed and expanded.
    DisclosureButton(const QString& title, QString showName, QString hideName,
                     QWidget* parent = nullptr);

    // Turns the chevron, over `duration` milliseconds (0: at once).
    void setExpanded(bool expanded, int duration);
    bool isExpanded() const { return expanded_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString showName_;
    QString hideName_;
    bool expanded_ = false;
    double turn_ = 0;  // 0 = pointing down, 1 = pointing up
    QVariantAnimation animation_;
};

}  // namespace vantaro
