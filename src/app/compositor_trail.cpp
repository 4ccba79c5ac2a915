// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/compositor_trail.h"

#include "actions/gesture_modifier.h"
#include "actions/gesture_settings.h"
#include "gestures/gesture_controller.h"
#include "platform/compositor_trail_effect.h"
#include "platform/desktop_frame.h"
#include "settings/app_state.h"
#include "trail/make_trail_style.h"

namespace vantaro {

CompositorTrail::CompositorTrail(Shared shared, PrimaryScreen primaryScreen, QObject* parent)
    : QObject(parent), shared_(shared), primaryScreen_(std::move(primaryScreen)) {
    connect(&shared_.state, &AppState::changed, this, &CompositorTrail::sendSettings);
    connect(&shared_.gestures, &GestureSettings::changed, this, &CompositorTrail::sendSettings);
    connect(&shared_.effect, &CompositorTrailEffect::ready, this, [this] {
        sent_.reset();
        sendSettings();
    });
    connect(&shared_.effect, &CompositorTrailEffect::strokeUnderWay, this,
            [this](std::uint64_t modifier) {
                if (modifier == flags(shared_.gestures.modifier()))
                    shared_.state.setGestureStrokeActive(true);
            });
    connect(&shared_.effect, &CompositorTrailEffect::strokeFinished, this,
            &CompositorTrail::takeStroke);
}

void CompositorTrail::sendSettings() {
    const AppState& state = shared_.state;
    CompositorTrailSettings settings;
    settings.style = makeTrailStyle(state);
    settings.smoothness = state.smoothness();
    settings.linger = state.linger();
    settings.trailLength = state.trailLength();
    settings.sparks = state.sparks();
    // Hidden while a screenshot is taken, as the overlays are.
    const Sent now{settings.values(), state.enabled() && !state.overlayHidden(),
                   shared_.gestures.enabled() ? flags(shared_.gestures.modifier()) : 0};
    if (!sent_ || sent_->style != now.style)
        shared_.effect.setStyle(now.style);
    if (!sent_ || sent_->enabled != now.enabled)
        shared_.effect.setEnabled(now.enabled);
    if (!sent_ || sent_->modifier != now.modifier)
        shared_.effect.setGestureModifier(now.modifier);
    sent_ = now;
}

void CompositorTrail::takeStroke(std::uint64_t modifier,
                                 const std::vector<StrokeCapture::Sample>& samples) {
    if (modifier != flags(shared_.gestures.modifier()) || samples.empty()) {
        shared_.state.setGestureStrokeActive(false);
        return;
    }
    const QRectF primary = primaryScreen_();
    Stroke stroke;
    stroke.reserve(samples.size());
    for (const StrokeCapture::Sample& s : samples)
        stroke.push_back(DesktopFrame::fromLogical(QPointF(s.position.x, s.position.y), primary));
    shared_.controller.takeFinishedStroke(stroke, samples.back().time - samples.front().time);
    shared_.state.setGestureStrokeActive(false);
}

}  // namespace vantaro
