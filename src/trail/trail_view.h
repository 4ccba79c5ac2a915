// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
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
#include "trail/raster/damage_tiles.h"
#include "trail/ribbon_reach.h"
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
// pointer, moves the sparks and repaints only the tiles the effect reaches (this frame's and the
// last frame's, so that whatever moved away is erased). It stops as soon as nothing is left to
// draw and wakes again on pointer movement, so an idle trail runs no frames.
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
    // Device pixels asked to be repainted so far, and (while counting is on) device pixels that
    // were left lit after a repaint, summed over the repaints (for measurements).
    std::int64_t damagedPixels() const { return damagedPixels_; }
    std::int64_t litPixels() const { return litPixels_; }
    void setCountingLitPixels(bool on) { countingLitPixels_ = on; }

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
    // Marks the tiles the frame's drawing reaches in `damage_`.
    void markDamage(const AppState& state, double now);
    // Repaints the tiles.
    void invalidate(const DamageTiles& tiles);
    // Empty tiles over the whole view, sized for its pixel ratio.
    DamageTiles emptyTiles() const;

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
    std::optional<RibbonReach> reach_;  // for the current style
    DamageTiles damage_;                // the tiles the current frame draws in
    DamageTiles lastDamage_;  // the tiles the last frame drew in
    bool displayLinkIsRunning_ = false;
    Point lastObservedMouseLocation_;
    bool pointerWasInside_ = false;
    double uncappedUntil_ = 0;
    std::int64_t framesRun_ = 0;
    std::int64_t damagedPixels_ = 0;
    std::int64_t litPixels_ = 0;
    bool countingLitPixels_ = false;
};

}  // namespace vantaro
