// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QStringList>

#include "platform/compositor_trail_effect.h"

namespace vantaro {

// Records what the effect is told, one line an order; the tests emit its signals themselves.
class FakeCompositorTrailEffect final : public CompositorTrailEffect {
    Q_OBJECT

public:
    using CompositorTrailEffect::CompositorTrailEffect;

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

    QStringList orders;
    CompositorTrailSettings::Values style;
};

}  // namespace vantaro
