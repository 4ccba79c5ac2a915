// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/compositor_trail.h"

#include <QTextStream>

#include "actions/gesture_modifier.h"
#include "actions/gesture_settings.h"
#include "gestures/gesture_controller.h"
#include "platform/desktop_frame.h"
#include "settings/app_state.h"
#include "trail/make_trail_style.h"

namespace vantaro {

CompositorTrail::CompositorTrail(Shared shared, PrimaryScreen primaryScreen, QObject* parent)
    : QObject(parent), shared_(shared), primaryScreen_(std::move(primaryScreen)) {
    // Both objects signal changes that may not concern the effect; sendSettings compares with what
    // was last sent and passes on only the differences.
    connect(&shared_.state, &AppState::changed, this, &CompositorTrail::sendSettings);
    connect(&shared_.gestures, &GestureSettings::changed, this, &CompositorTrail::sendSettings);
    connect(&shared_.effect, &CompositorTrailEffect::ready, this, [this] {
        // A freshly loaded effect has none of the earlier settings. Forgetting what was sent makes
        // the sendSettings call below send all three parts, even if nothing changed here.
        sent_.reset();
        // Loaded now, whatever was wrong with it before.
        availability_ = CompositorTrailEffect::Availability::running;
        shared_.state.setTrailNotice(effectNotice(availability_));
        sendSettings();
    });
    connect(&shared_.effect, &CompositorTrailEffect::strokeUnderWay, this,
            [this](std::uint64_t modifier) {
                // A stroke begun under a modifier other than the one now set is not shown as
                // active. This handler only raises the flag; takeStroke lowers it.
                if (modifier == flags(shared_.gestures.modifier()))
                    shared_.state.setGestureStrokeActive(true);
            });
    connect(&shared_.effect, &CompositorTrailEffect::strokeFinished, this,
            &CompositorTrail::takeStroke);
}

QString CompositorTrail::effectNotice(CompositorTrailEffect::Availability availability) {
    using Availability = CompositorTrailEffect::Availability;
    switch (availability) {
        case Availability::running:
        case Availability::switchedOn:
            return {};
        case Availability::missing:
            return QStringLiteral(
                "KWin has no Vantaro Trail effect, so there is no trail and no letter gestures. "
                "Install Vantaro’s package, which puts the effect where KWin finds it, then "
                "start Vantaro again.");
        case Availability::refused:
            return QStringLiteral(
                "KWin cannot load the Vantaro Trail effect: it was built for another version of "
                "KWin, so there is no trail and no letter gestures. Reinstall Vantaro built for "
                "this KWin, then start Vantaro again.");
        case Availability::unanswered:
            // Leaves the switch for the text at the end, so the function returns a notice
            // whichever way it is left.
            break;
    }
    return QStringLiteral(
        "KWin did not answer when asked for the Vantaro Trail effect, so there is no trail and "
        "no letter gestures yet. Turn on “Vantaro Trail” in Plasma’s Desktop Effects settings.");
}

// Does not send the settings itself: that follows from the ready signal, a settings change or a
// direct call to sendSettings.
void CompositorTrail::checkEffect() {
    availability_ = shared_.effect.makeAvailable();
    // Being switched on is told on standard error only. effectNotice is empty for it, so the
    // state's notice is cleared below.
    if (availability_ == CompositorTrailEffect::Availability::switchedOn) {
        QTextStream(stderr) << "vantaro: the Vantaro Trail effect was off in KWin; it is on now, "
                               "for this session. To keep it on, turn on “Vantaro Trail” in "
                               "Plasma’s Desktop Effects settings.\n";
    }
    const QString notice = effectNotice(availability_);
    if (!notice.isEmpty())
        QTextStream(stderr) << "vantaro: " << notice << "\n";
    shared_.state.setTrailNotice(notice);
}

// The constructor does not call this, so until a signal or a caller does, the effect has been told
// nothing and sent_ is empty.
void CompositorTrail::sendSettings() {
    const AppState& state = shared_.state;
    // Built in full on each call, because the comparison below needs the complete current values.
    // Switched-off gestures are sent as modifier 0.
    CompositorTrailSettings settings;
    settings.style = makeTrailStyle(state);
    settings.smoothness = state.smoothness();
    settings.linger = state.linger();
    settings.trailLength = state.trailLength();
    settings.sparks = state.sparks();
    // Hidden while a screenshot is taken, as the overlays are.
    const Sent now{settings.values(), state.enabled() && !state.overlayHidden(),
                   shared_.gestures.enabled() ? flags(shared_.gestures.modifier()) : 0};
    // Each part is compared by itself. When overlayHidden turns true for a screenshot, for
    // example, enabled goes from true to false while style and modifier stay equal, so only
    // setEnabled(false) is sent.
    if (!sent_ || sent_->style != now.style)
        shared_.effect.setStyle(now.style);
    if (!sent_ || sent_->enabled != now.enabled)
        shared_.effect.setEnabled(now.enabled);
    if (!sent_ || sent_->modifier != now.modifier)
        shared_.effect.setGestureModifier(now.modifier);
    // Stored after the comparisons, which need the previous values.
    sent_ = now;
}

void CompositorTrail::takeStroke(std::uint64_t modifier,
                                 const std::vector<StrokeCapture::Sample>& samples) {
    // The modifier may have been changed while the stroke was being drawn; such a stroke is
    // dropped. An empty one is dropped as well, since front() and back() below need at least one
    // sample. Both cases still lower the flag, or the state would go on showing a stroke under
    // way.
    if (modifier != flags(shared_.gestures.modifier()) || samples.empty()) {
        shared_.state.setGestureStrokeActive(false);
        return;
    }
    // Asked for with each stroke, so a change of the primary screen since the last one is taken
    // into account. One rectangle serves all samples, which keeps the stroke's points in a single
    // frame.
    const QRectF primary = primaryScreen_();
    Stroke stroke;
    stroke.reserve(samples.size());
    for (const StrokeCapture::Sample& s : samples)
        stroke.push_back(DesktopFrame::fromLogical(QPointF(s.position.x, s.position.y), primary));
    // The duration runs from the first sample to the last: times 12.0 and 12.8 give 0.8, and a
    // single sample gives 0. The samples must therefore be in order of time.
    shared_.controller.takeFinishedStroke(stroke, samples.back().time - samples.front().time);
    // Lowered only after the controller has taken the stroke, so the state still shows it as
    // active during that call.
    shared_.state.setGestureStrokeActive(false);
}

}  // namespace vantaro
