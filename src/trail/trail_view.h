#pragma once

#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "common/point.h"
#include "settings/app_state.h"
#include "trail/point_history.h"
#include "trail/spark.h"

namespace vantaro {

class DisplayLink;
class DisplayLinkFactory;
class PointerMotionWatcher;
class PointerQuery;

// What every trail view reads the system through; shared by all views.
struct TrailViewServices {
    PointerQuery& pointer;
    PointerMotionWatcher& motion;
    DisplayLinkFactory& displayLinks;
    SparkRandom& random;
};

// The transparent view that fills one overlay window and draws the trail on it. Its frame loop
// runs on the screen's refreshes (at most about 90 frames per second), samples and smooths the
// pointer, moves the sparks and repaints only the region the effect covers. It stops as soon as
// nothing is left to draw and wakes again on pointer movement, so an idle trail runs no frames.
//
// Coordinates are points with y up, origin at the lower-left corner of the view's screen.
class TrailView final : public QWidget {
    Q_OBJECT

public:
    // `frame` is the view's own rectangle (origin 0, 0 and the screen's size), `screenFrame`
    // the screen's rectangle in global coordinates, `refreshRate` the screen's in Hz.
    TrailView(const QRectF& frame, const QRectF& screenFrame, double refreshRate, AppState& state,
              const TrailViewServices& services, QWidget* parent = nullptr);
    ~TrailView() override;

    // Begins listening and starts the loop.
    void start();
    // Stops everything and forgets the state.
    void stop();

    // Frames run since the view was made, and whether the loop runs now (for tests and
    // diagnostics).
    std::int64_t framesRun() const { return framesRun_; }
    bool displayLinkIsRunning() const { return displayLinkIsRunning_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startDisplayLink();
    void clearAndStop();
    // On the display link's thread.
    void scheduleFrame(double refreshPeriod);
    void wakeForPointerActivity();
    void pollForIdlePointerMovement();
    void tick();
    std::optional<QRectF> effectBounds(const AppState& state, double now) const;
    // Repaints `rect` (view coordinates) clipped to the view, unless that leaves nothing.
    void invalidate(const std::optional<QRectF>& rect);

    static constexpr double meaningfulMovementThreshold = 0.5;

    QPointer<AppState> state_;
    const TrailViewServices services_;
    const QRectF screenFrame_;
    const double refreshRate_;
    std::unique_ptr<DisplayLink> displayLink_;
    QMetaObject::Connection motionMonitor_;
    std::unique_ptr<QTimer> idleTimer_;
    QMetaObject::Connection stateSubscription_;
    PointHistory history_;
    Point smoothed_;
    Point target_;
    std::vector<Spark> particles_;
    std::mutex frameLock_;
    bool frameIsPending_ = false;               // guarded by frameLock_
    std::int64_t refreshesUntilNextFrame_ = 0;  // guarded by frameLock_
    std::optional<double> lastTickAt_;
    bool overlayIsClear_ = true;
    std::optional<QRectF> lastEffectBounds_;  // none: the null rectangle
    bool displayLinkIsRunning_ = false;
    Point lastObservedMouseLocation_;
    bool pointerWasInside_ = false;
    double uncappedUntil_ = 0;
    std::int64_t framesRun_ = 0;
};

}  // namespace vantaro
