// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QSlider>

namespace vantaro {

// A horizontal slider drawn in the accent colour: a thin track filled up to a round knob.
// Pressing anywhere on it moves the knob there and starts a drag.
class AccentSlider : public QSlider {
    Q_OBJECT

public:
    explicit AccentSlider(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int positionAt(double x) const;
    double knobCentre() const;
};

}  // namespace vantaro
