// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gestures/gesture_recognizer.h"
#include "gestures/stroke_limits.h"

namespace vantaro {

class AppState;
struct GestureBinding;
class GestureSettings;
class GestureSuspension;
class GestureTemplateStore;
class ModifierMonitor;
class PointerQuery;

// Turns the pointer into a gesture pad. About sixty times a second, while the chosen modifier
// is held alone and no mouse button is down, it records the pointer path as one stroke; on
// release it recognises the stroke and runs the letter's action, or, while training, keeps it
// as a handwriting sample. Every change of a published property (the training state and the
// user's samples) is announced by `changed` once it is made.
class GestureController : public QObject {
    Q_OBJECT

public:
    static constexpr double minimumLength = StrokeLimits::minimumLength;
    static constexpr double activeLength = StrokeLimits::activeLength;
    static constexpr double minimumStep = StrokeLimits::minimumStep;
    static constexpr double minimumDuration = StrokeLimits::minimumDuration;
    static constexpr double maximumDuration = StrokeLimits::maximumDuration;
    static constexpr int samplesPerTraining = 3;
    static constexpr int tickMilliseconds = 16;  // the ~60 Hz sampling tick

    using Clock = std::function<double()>;
    // Runs a recognised letter's action.
    using Perform = std::function<void(const GestureBinding&, AppState&)>;

    // Loads the user's handwriting from `handwriting`. `clock` gives monotonic seconds.
    GestureController(PointerQuery& pointer, ModifierMonitor& modifiers,
                      GestureTemplateStore& handwriting, Perform perform, Clock clock,
                      QObject* parent = nullptr);
    ~GestureController() override;

    // While `suspension` says so, a stroke under way is dropped and no letter acts; none by
    // default.
    void setSuspension(GestureSuspension* suspension) { suspension_ = suspension; }
    // Called once for each stroke that gets under way (past `activeLength` of path), while the
    // modifier is still held; never for a mere tap of the modifier.
    void setOnStrokeUnderWay(std::function<void()> onStrokeUnderWay) {
        onStrokeUnderWay_ = std::move(onStrokeUnderWay);
    }

    // Starts sampling; while running, further calls keep the first settings objects.
    void start(AppState& state, GestureSettings& gestures);
    // Stops sampling, drops the current stroke and leaves training.
    void stop();
    bool isRunning() const { return running_; }

    // One sampling tick.
    void poll();
    // A stroke someone else sampled (a compositor that sees the pointer everywhere), in screen
    // coordinates with y up, drawn over `duration` seconds: recognised, acted on or kept for
    // training as the strokes sampled here are. Ignored unless running with gestures on.
    void takeFinishedStroke(const Stroke& stroke, double duration);

    // Published properties.
    const std::optional<std::string>& trainingLetter() const { return trainingLetter_; }
    const std::vector<Stroke>& trainingSamples() const { return trainingSamples_; }
    const LetterStrokes& userStrokes() const { return userStrokes_; }
    // The next valid strokes become samples for `letter` instead of being recognised.
    void startTraining(std::string letter);
    void cancelTraining();
    // Forgets the user's samples of `letter`, so its built-in strokes alone recognise it.
    void clearHandwriting(std::string_view letter);

    // Whether the ~60 Hz tick is currently scheduled (it rests while the modifier is up).
    bool isTicking() const { return timer_.isActive(); }

signals:
    void changed();

private:
    void cancelStroke();
    void endStroke();
    void finishStroke();
    // Recognises a finished stroke and runs its letter's action, or keeps it for training.
    void takeStroke(const Stroke& stroke, double length, double duration, double now);
    void resumeIfHeld();
    bool chosenModifierHeld() const;
    void setTraining(std::optional<std::string> letter);
    void replaceUserStrokes(LetterStrokes strokes);

    PointerQuery& pointer_;
    ModifierMonitor& modifiers_;
    GestureTemplateStore& handwriting_;
    GestureSuspension* suspension_ = nullptr;
    Perform perform_;
    Clock clock_;
    std::function<void()> onStrokeUnderWay_;

    QPointer<AppState> state_;
    QPointer<GestureSettings> gestures_;
    QTimer timer_;
    bool running_ = false;
    QMetaObject::Connection modifiersConnection_;
    QMetaObject::Connection settingsConnection_;

    std::optional<std::string> trainingLetter_;
    std::vector<Stroke> trainingSamples_;
    LetterStrokes userStrokes_;
    GestureRecognizer recognizer_;

    Stroke stroke_;  // screen coordinates, y up
    double strokeStartedAt_ = 0.0;
    double strokeLength_ = 0.0;
    bool strokeCancelled_ = false;
};

}  // namespace vantaro
