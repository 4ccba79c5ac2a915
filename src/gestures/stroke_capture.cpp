// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "gestures/stroke_capture.h"

#include <cmath>

#include "common/modifier_mask.h"
#include "gestures/stroke_limits.h"

namespace vantaro {

// Builds one stroke at a time from pointer reports that must arrive in time order, and hands it
// over when the gesture modifier goes up. Each motion report either ends the stroke, cancels it or
// may add a sample. A cancelled stroke leaves a flag that blocks new samples until end() clears
// it, while changing the modifier resets everything at once.
void StrokeCapture::setGestureModifier(std::uint64_t gestureModifier) {
    if (gestureModifier == gestureModifier_)
        return;
    gestureModifier_ = gestureModifier;
    stroke_.clear();
    length_ = 0;
    underWay_ = false;
    cancelled_ = false;
}

StrokeCapture::Update StrokeCapture::report(const PointerReport& report) {
    if (gestureModifier_ == 0)
        return {};
    switch (report.kind) {
        case PointerReport::Kind::modifiers:
            return end();
        case PointerReport::Kind::buttons:
            if (report.anyButtonPressed)
                cancel();
            return {};
        case PointerReport::Kind::motion:
            break;
    }
    const Point p = report.position;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(report.time))
        return {};
    const std::uint64_t relevant = report.modifiers & ModifierMask::relevant;
    // Tested before the cancel rules: with Control as the gesture modifier, a report holding only
    // Shift ends the stroke instead of cancelling it.
    if ((relevant & gestureModifier_) == 0)
        return end();
    if (relevant != gestureModifier_ || report.anyButtonPressed) {
        cancel();
        return {};
    }
    if (cancelled_)
        return {};
    if (stroke_.empty()) {
        stroke_.push_back({p, report.time});
        return {};
    }
    if (report.time - stroke_.front().time > StrokeLimits::maximumDuration ||
        stroke_.size() >= kMaximumSamples) {
        cancel();
        return {};
    }
    // Measured from the last kept sample, so slow motion adds up: at 0.4 pixels per report, the
    // third is kept at 1.2.
    const double d = distance(stroke_.back().position, p);
    if (!(d >= StrokeLimits::minimumStep))
        return {};
    stroke_.push_back({p, report.time});
    length_ += d;
    Update update;
    if (length_ > StrokeLimits::activeLength && !underWay_) {
        underWay_ = true;
        update.spoilModifierTap = true;
    }
    return update;
}

void StrokeCapture::cancel() {
    stroke_.clear();
    length_ = 0;
    underWay_ = false;
    cancelled_ = true;
}

StrokeCapture::Update StrokeCapture::end() {
    Update update;
    // A stroke of 12 pixels or less is dropped here without being reported.
    if (underWay_ && !cancelled_)
        update.finished = std::move(stroke_);
    stroke_.clear();
    length_ = 0;
    underWay_ = false;
    cancelled_ = false;
    return update;
}

}  // namespace vantaro
