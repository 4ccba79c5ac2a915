// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QWidget>

namespace vantaro {

// The selected letter drawn large in white with a double glow in the accent colour, on a
// small dark tile.
class BigLetter : public QWidget {
    Q_OBJECT

public:
    explicit BigLetter(QWidget* parent = nullptr);

    void setLetter(const QString& letter);
    const QString& letter() const { return letter_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString letter_;
};

}  // namespace vantaro
