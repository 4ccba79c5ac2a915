// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <cstdint>
#include <vector>

#include "gestures/stroke_capture.h"
#include "trail/compositor_trail_settings.h"

namespace vantaro {

// A compositor plugin that draws the trail and captures the gesture strokes, because on a
// Wayland session only the compositor sees the pointer everywhere. The program tells it what to
// draw; it reports the strokes drawn with the gesture modifier held.
class CompositorTrailEffect : public QObject {
    Q_OBJECT

public:
    // Whether the compositor runs the plugin, as makeAvailable() found it.
    enum class Availability {
        running,     // it was running already
        switchedOn,  // it was installed but switched off, and now runs (for this session)
        missing,     // the compositor knows no such plugin: it is not installed
        refused,     // the compositor has it but cannot load it (built for another version)
        unanswered,  // the compositor did not answer
    };

    using QObject::QObject;

    // Asks the compositor whether the plugin runs, and has it loaded where it only is not.
    virtual Availability makeAvailable() = 0;

    virtual void setEnabled(bool enabled) = 0;
    virtual void setStyle(const CompositorTrailSettings::Values& style) = 0;
    // One ModifierMask bit, or 0 for no strokes at all.
    virtual void setGestureModifier(std::uint64_t modifier) = 0;

signals:
    // The plugin was (re)loaded and knows nothing yet: it must be told everything again.
    void ready();
    // A stroke got under way with `modifier` held.
    void strokeUnderWay(std::uint64_t modifier);
    // A stroke ended; its samples are in global logical pixels, y down, on the monotonic clock.
    void strokeFinished(std::uint64_t modifier, const std::vector<StrokeCapture::Sample>& samples);
};

}  // namespace vantaro
