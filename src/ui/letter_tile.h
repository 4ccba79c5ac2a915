// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QAbstractButton>

#include "actions/gesture_binding.h"

namespace vantaro {

// One letter of the gesture grid. It shows at a glance whether the letter runs an action
// (active: accent fill, glowing letter, a dot), is on without one (unassigned) or is switched
// off (struck through). Checked exactly while it is the selected letter; only `setSelected`
// changes that, a click merely reports itself.
class LetterTile : public QAbstractButton {
    Q_OBJECT

public:
    enum class Look { active, unassigned, off };

    static Look lookOf(const GestureBinding& binding);
    // "S, Take screenshot", "A, no action", "I, off".
    static QString accessibleLabel(const QString& letter, const GestureBinding& binding);

    explicit LetterTile(const QString& letter, QWidget* parent = nullptr);

    const QString& letter() const { return letter_; }
    Look look() const { return look_; }
    void setBinding(const GestureBinding& binding);
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    QString letter_;
    Look look_ = Look::unassigned;
};

}  // namespace vantaro
