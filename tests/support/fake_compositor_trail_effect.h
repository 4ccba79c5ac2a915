// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QStringList>

#include "platform/compositor_trail_effect.h"

namespace vantaro {

// Records what the effect is told, one line an order, and answers `availability` when asked
// about itself; the tests emit its signals themselves.
class FakeCompositorTrailEffect final : public CompositorTrailEffect {
    Q_OBJECT

public:
    using CompositorTrailEffect::CompositorTrailEffect;

    Availability makeAvailable() override { return availability; }
    void setEnabled(bool enabled) override {
        orders << QStringLiteral("enabled %1").arg(enabled ? "on" : "off");
    }
    void setStyle(const CompositorTrailSettings::Values& values) override {
        style = values;
        orders << QStringLiteral("style");
    }
    void setGestureModifier(std::uint64_t modifier) override {
        orders << QStringLiteral("modifier %1").arg(modifier);
    }

    Availability availability = Availability::running;
    QStringList orders;
    CompositorTrailSettings::Values style;
};

}  // namespace vantaro
