// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "gestures/gesture_controller.h"

#include <QCoreApplication>
#include <QThread>
#include <set>
#include <utility>

#include "actions/gesture_settings.h"
#include "common/modifier_mask.h"
#include "common/vector_state.h"
#include "gestures/gesture_suspension.h"
#include "gestures/gesture_template_store.h"
#include "platform/modifier_monitor.h"
#include "platform/pointer_query.h"
#include "settings/app_state.h"

namespace vantaro {

// Turns pointer movement made while a chosen modifier is held into letters and performs the action
// bound to the letter. After start, a timer calls poll, which gathers points into stroke_; letting
// go of the modifier hands them to takeStroke, which either stores a training sample or asks the
// recognizer. A cancelled stroke stays cancelled until endStroke resets it. The timer rests while
// nothing can be drawn, and resumeIfHeld wakes it.
GestureController::GestureController(PointerQuery& pointer, ModifierMonitor& modifiers,
                                     GestureTemplateStore& handwriting, Perform perform,
                                     Clock clock, QObject* parent)
    : QObject(parent),
      pointer_(pointer),
      modifiers_(modifiers),
      handwriting_(handwriting),
      perform_(std::move(perform)),
      clock_(std::move(clock)),
      userStrokes_(handwriting.load()),
      recognizer_(userStrokes_) {
    timer_.setInterval(tickMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // The stroke state has no lock, so ticks must run in this object's own thread.
        Q_ASSERT(QThread::currentThread() == thread());
        poll();
    });
}

GestureController::~GestureController() = default;

// Keeps pointers to both arguments, so they must outlive their use here. A second call while
// running is ignored, even with other arguments.
void GestureController::start(AppState& state, GestureSettings& gestures) {
    if (running_)
        return;
    running_ = true;
    state_ = &state;
    gestures_ = &gestures;
    modifiersConnection_ =
        connect(&modifiers_, &ModifierMonitor::changed, this, &GestureController::resumeIfHeld);
    settingsConnection_ =
        connect(&gestures, &GestureSettings::changed, this, &GestureController::resumeIfHeld);
    // Started unconditionally; the first tick stops it again if no modifier is held.
    timer_.start();
}

// Leaves state_ set, since endStroke needs it to take back the active flag. Unfinished training is
// dropped.
void GestureController::stop() {
    running_ = false;
    timer_.stop();
    disconnect(modifiersConnection_);
    disconnect(settingsConnection_);
    endStroke();
    setTraining(std::nullopt);
}

// Dereferences gestures_, so callers check it first.
bool GestureController::chosenModifierHeld() const {
    return (modifiers_.modifierFlags() & flags(gestures_->modifier())) != 0;
}

void GestureController::resumeIfHeld() {
    if (running_ && !timer_.isActive() && state_ && gestures_ && gestures_->enabled() &&
        chosenModifierHeld()) {
        timer_.start();
    }
}

// One tick. The order of the checks matters: releasing the modifier finishes the stroke, whereas a
// suspension, another modifier or a button discards it.
void GestureController::poll() {
    // Whenever a tick can only reset, the tick rests until the modifiers or the settings change
    // (resumeIfHeld), so an idle program is never woken.
    if (!state_ || !gestures_ || !gestures_->enabled()) {
        endStroke();
        timer_.stop();
        return;
    }
    const std::uint64_t want = flags(gestures_->modifier());
    if (!chosenModifierHeld()) {
        finishStroke();
        timer_.stop();
        return;
    }

    // The timer keeps running here, but the stroke does not resume when the suspension ends; the
    // modifier has to be released first.
    if (suspension_ && suspension_->suspendsStrokes()) {
        cancelStroke();
        return;
    }

    const PointerSnapshot snapshot = pointer_.query();
    const std::uint64_t relevant = snapshot.modifierFlags & ModifierMask::relevant;
    // The snapshot can show the release before the monitor does, so the stroke ends here as well.
    if ((relevant & want) == 0) {
        finishStroke();
        return;
    }
    // Demands exactly the chosen modifier: with Ctrl chosen, Ctrl+Alt cancels.
    if (relevant != want || snapshot.anyButtonPressed) {
        cancelStroke();
        return;
    }
    if (strokeCancelled_)
        return;

    const double now = clock_();
    const Point p = snapshot.location;
    if (stroke_.empty()) {
        stroke_ = {p};
        strokeStartedAt_ = now;
        strokeLength_ = 0.0;
        return;
    }
    if (now - strokeStartedAt_ > maximumDuration) {
        cancelStroke();
        return;
    }
    const double d = distance(stroke_.back(), p);
    // Measured from the last stored point, so jitter is dropped while slow movement adds up until
    // it counts.
    if (d >= minimumStep) {
        stroke_.push_back(p);
        strokeLength_ += d;
        // Testing the flag makes the callback run once per stroke, not on every further point.
        if (strokeLength_ > activeLength && !state_->gestureStrokeActive()) {
            state_->setGestureStrokeActive(true);
            if (onStrokeUnderWay_)
                onStrokeUnderWay_();
        }
    }
}

// Unlike endStroke it leaves strokeCancelled_ set, so poll collects nothing more until the
// release.
void GestureController::cancelStroke() {
    if (strokeCancelled_)
        return;
    strokeCancelled_ = true;
    stroke_.clear();
    if (state_ && state_->gestureStrokeActive())
        state_->setGestureStrokeActive(false);
}

void GestureController::endStroke() {
    stroke_.clear();
    strokeLength_ = 0.0;
    strokeCancelled_ = false;
    if (state_ && state_->gestureStrokeActive())
        state_->setGestureStrokeActive(false);
}

// Also runs when nothing was drawn; takeStroke then rejects the empty stroke, whatever the
// duration. Clearing comes last because takeStroke reads stroke_ by reference.
void GestureController::finishStroke() {
    const double now = clock_();
    if (!strokeCancelled_)
        takeStroke(stroke_, strokeLength_, now - strokeStartedAt_, now);
    endStroke();
}

// Takes a complete path without asking about the modifier. The closing endStroke also discards
// anything poll was gathering.
void GestureController::takeFinishedStroke(const Stroke& stroke, double duration) {
    if (!running_ || !gestures_ || !gestures_->enabled())
        return;
    double length = 0.0;
    for (std::size_t i = 1; i < stroke.size(); ++i)
        length += distance(stroke[i - 1], stroke[i]);
    takeStroke(stroke, length, duration, clock_());
    endStroke();
}

void GestureController::takeStroke(const Stroke& stroke, double length, double duration,
                                   double now) {
    if (stroke.size() < 2 || length < minimumLength || duration < minimumDuration ||
        duration > maximumDuration || !state_ || !gestures_) {
        return;
    }

    // Screen y grows upwards, the letters' y downwards.
    Stroke points;
    points.reserve(stroke.size());
    for (const Point& p : stroke)
        points.push_back({p.x, -p.y});

    // While training, a stroke is only a sample and never triggers an action.
    if (trainingLetter_) {
        trainingSamples_.push_back(std::move(points));
        // The new samples replace all earlier ones of that letter. setTraining must come last, as
        // it clears both the letter and the samples used here.
        if (int(trainingSamples_.size()) >= samplesPerTraining) {
            LetterStrokes strokes = userStrokes_;
            strokes[*trainingLetter_] = trainingSamples_;
            replaceUserStrokes(std::move(strokes));
            setTraining(std::nullopt);
        } else {
            emit changed();
        }
        return;
    }

    // Every letter competes; only a bound, enabled winner acts.
    std::set<std::string> bound;
    for (std::string_view letter : GestureSettings::letters) {
        const GestureBinding binding = gestures_->binding(letter);
        if (binding.enabled && binding.kind != GestureActionKind::none)
            bound.emplace(letter);
    }
    VectorState::clearUpper();  // after Qt's painting, which may have run just before
    const std::optional<GestureRecognizer::Match> match = recognizer_.bestMatch(points);
    // Must turn down an empty match, since match is dereferenced below.
    if (!GestureRecognizer::acts(match, bound))
        return;
    // Asked only now, for a letter that acts: the question can cost a round trip, and on X11
    // it grabs the keyboard for that long.
    if (suspension_ && suspension_->suspendsActions())
        return;
    const GestureBinding binding = gestures_->binding(match->letter);
    if (binding.kind != GestureActionKind::screenshot) {
        // Uses the stroke as drawn, not the flipped points, so the position is in screen
        // orientation.
        state_->setGestureFlash(GestureFlash{match->letter, stroke.back(), now});
    }
    perform_(binding, *state_);
}

void GestureController::startTraining(std::string letter) {
    setTraining(std::move(letter));
}

void GestureController::cancelTraining() {
    setTraining(std::nullopt);
}

// Choosing the same letter again after some samples starts over; without samples nothing changes
// and no signal is sent.
void GestureController::setTraining(std::optional<std::string> letter) {
    if (letter == trainingLetter_ && trainingSamples_.empty())
        return;
    trainingLetter_ = std::move(letter);
    trainingSamples_.clear();
    emit changed();
}

// A letter without samples of its own causes neither a save nor a signal.
void GestureController::clearHandwriting(std::string_view letter) {
    LetterStrokes strokes = userStrokes_;
    const auto it = strokes.find(std::string(letter));
    if (it == strokes.end())
        return;
    strokes.erase(it);
    replaceUserStrokes(std::move(strokes));
}

// The signal comes last so that listeners find the new strokes saved and the recognizer rebuilt.
// `strokes` is moved from, hence the member is used afterwards.
void GestureController::replaceUserStrokes(LetterStrokes strokes) {
    userStrokes_ = std::move(strokes);
    handwriting_.save(userStrokes_);
    recognizer_ = GestureRecognizer(userStrokes_);
    emit changed();
}

}  // namespace vantaro
