// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "gestures/stroke_capture.h"
#include "platform/compositor_trail_effect.h"
#include "trail/compositor_trail_settings.h"

namespace vantaro {

class AppState;
class GestureController;
class GestureSettings;

// The trail and the strokes when the compositor draws and captures them: the effect is kept
// told of the trail's settings and the gesture modifier, now, on every change and whenever it
// is loaded afresh; the strokes it reports go to the gesture controller as if sampled here.
class CompositorTrail : public QObject {
    Q_OBJECT

public:
    // The primary screen's logical geometry, which screen coordinates (y up) start from.
    using PrimaryScreen = std::function<QRectF()>;

    struct Shared {
        CompositorTrailEffect& effect;
        AppState& state;
        GestureSettings& gestures;
        GestureController& controller;
    };

    CompositorTrail(Shared shared, PrimaryScreen primaryScreen, QObject* parent = nullptr);

    // Why the trail or the strokes are missing, and what to do, for an effect found so; empty
    // where both work.
    static QString effectNotice(CompositorTrailEffect::Availability availability);

    // Asks the compositor whether the effect runs, loading it where it is only switched off;
    // where it cannot run, says why on standard error and in the state's trail notice, which
    // goes once the effect reports itself loaded.
    void checkEffect();
    // Tells the effect what changed since it was last told; everything after it was loaded.
    void sendSettings();

private:
    struct Sent {
        CompositorTrailSettings::Values style;
        bool enabled = false;
        std::uint64_t modifier = 0;
        friend bool operator==(const Sent&, const Sent&) = default;
    };

    void takeStroke(std::uint64_t modifier, const std::vector<StrokeCapture::Sample>& samples);

    Shared shared_;
    PrimaryScreen primaryScreen_;
    std::optional<Sent> sent_;  // none: the effect knows nothing
    // What the plugin was found to be at the last check.
    CompositorTrailEffect::Availability availability_ =
        CompositorTrailEffect::Availability::running;
};

}  // namespace vantaro
