// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QWidget>
#include <optional>

#include "gestures/letter_guide.h"

namespace vantaro {

// The selected letter drawn large in white with a double glow in the accent colour, on a
// small dark tile, and over it the way to draw it: the path of the letter's first built-in
// stroke with a dot where it starts and an arrowhead where it ends.
class BigLetter : public QWidget {
    Q_OBJECT

public:
    explicit BigLetter(QWidget* parent = nullptr);

    void setLetter(const QString& letter);
    const QString& letter() const { return letter_; }
    // Nothing for a letter without a built-in stroke.
    const std::optional<LetterGuide>& guide() const { return guide_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString letter_;
    std::optional<LetterGuide> guide_;
};

}  // namespace vantaro
