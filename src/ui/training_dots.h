// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QWidget>

namespace vantaro {

// Three dots that fill with the accent colour as handwriting samples arrive.
class TrainingDots : public QWidget {
    Q_OBJECT

public:
    static constexpr int count = 3;

    explicit TrainingDots(QWidget* parent = nullptr);

    void setFilled(int filled);
    int filled() const { return filled_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int filled_ = 0;
};

}  // namespace vantaro
