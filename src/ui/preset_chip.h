// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QAbstractButton>

#include "settings/preset.h"

namespace vantaro {

// One colour preset as a round swatch: a gradient through the preset's colours, ringed in the
// accent colour while it is the current preset. It is checked exactly while it is current;
// only `setCurrent` changes that, a click merely reports itself.
class PresetChip : public QAbstractButton {
    Q_OBJECT

public:
    explicit PresetChip(Preset preset, QWidget* parent = nullptr);

    Preset preset() const { return preset_; }
    void setCurrent(bool current);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    Preset preset_;
};

}  // namespace vantaro
