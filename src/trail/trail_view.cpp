// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/trail_view.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "common/media_clock.h"
#include "platform/desktop_frame.h"
#include "platform/display_link.h"
#include "platform/pointer_motion_watcher.h"
#include "platform/pointer_query.h"
#include "trail/letter_flash.h"
#include "trail/ribbon_geometry.h"
#include "trail/trail_renderer.h"
#include "trail/trail_style_snapshot.h"
#include "trail/trail_timing.h"

namespace vantaro {
namespace {

constexpr double kDefaultStep = 1.0 / 60.0;
constexpr double kMaximumStep = 1.0 / 15.0;
constexpr double kStrokeLifetime = 1.5;
constexpr double kUncappedAfterStroke = 1.5 + 0.1;
// Damage tiles are about this many device pixels wide.
constexpr double kTileDevicePixels = 8;

// Pixels of `image` within `rect` whose alpha is not zero.
std::int64_t litPixelsIn(const QImage& image, const QRect& rect) {
    const QRect r = rect & image.rect();
    std::int64_t lit = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            lit += qAlpha(line[x]) != 0 ? 1 : 0;
    }
    return lit;
}

}  // namespace

TrailView::TrailView(const QRectF& frame, const QRectF& screenFrame, double refreshRate,
                     AppState& state, const TrailViewServices& services, QWidget* parent)
    : QWidget(parent),
      state_(&state),
      services_(services),
      screenFrame_(screenFrame),
      refreshRate_(refreshRate) {
    const Point m = services_.pointer.query().location;
    pointerWasInside_ = DesktopFrame::contains(screenFrame_, m);
    setGeometry(QRect(0, 0, int(std::lround(frame.width())), int(std::lround(frame.height()))));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    const Point local{m.x - screenFrame_.x(), m.y - screenFrame_.y()};
    smoothed_ = target_ = lastObservedMouseLocation_ = local;
    stateSubscription_ = connect(&state, &AppState::changed, this, [this] {
        if (!state_)
            return;
        if (state_->enabled()) {
            startDisplayLink();
        } else {
            clearAndStop();
        }
    });
}

TrailView::~TrailView() {
    // Joins the link's thread first, so no refresh reaches a half-destroyed view.
    displayLink_.reset();
}

void TrailView::start() {
    displayLink_ = services_.displayLinks.create(window()->winId(), refreshRate_,
                                                 [this](double period) { scheduleFrame(period); });
    if (!displayLink_)
        return;
    motionMonitor_ = connect(&services_.motion, &PointerMotionWatcher::moved, this,
                             &TrailView::wakeForPointerActivity);
    idleTimer_ = std::make_unique<QTimer>();
    idleTimer_->setInterval(100);
    connect(idleTimer_.get(), &QTimer::timeout, this, &TrailView::pollForIdlePointerMovement);
    idleTimer_->start();
    startDisplayLink();
}

void TrailView::stop() {
    disconnect(stateSubscription_);
    state_ = nullptr;
    disconnect(motionMonitor_);
    idleTimer_.reset();
    clearAndStop();
}

void TrailView::startDisplayLink() {
    if (!displayLink_ || displayLinkIsRunning_)
        return;
    lastTickAt_.reset();
    {
        std::lock_guard lock(frameLock_);
        refreshesUntilNextFrame_ = 0;
    }
    displayLinkIsRunning_ = displayLink_->start();
}

void TrailView::clearAndStop() {
    if (!overlayIsClear_) {
        history_.clear();
        particles_.clear();
        overlayIsClear_ = true;
        invalidate(lastDamage_);
        lastDamage_.clear();
    }
    if (displayLink_ && displayLinkIsRunning_) {
        displayLink_->stop();
        displayLinkIsRunning_ = false;
    }
}

void TrailView::scheduleFrame(double refreshPeriod) {
    std::unique_lock lock(frameLock_);
    if (refreshesUntilNextFrame_ > 0) {
        --refreshesUntilNextFrame_;
        return;
    }
    refreshesUntilNextFrame_ = TrailTiming::refreshStride(refreshPeriod) - 1;
    // While a frame is pending this refresh is dropped: a slow main thread lowers the frame
    // rate instead of queueing frames.
    if (frameIsPending_)
        return;
    frameIsPending_ = true;
    lock.unlock();
    QMetaObject::invokeMethod(
        this,
        [this] {
            tick();
            std::lock_guard done(frameLock_);
            frameIsPending_ = false;
        },
        Qt::QueuedConnection);
}

void TrailView::wakeForPointerActivity() {
    if (!state_ || !state_->enabled())
        return;
    const Point m = services_.pointer.query().location;
    const Point p{m.x - screenFrame_.x(), m.y - screenFrame_.y()};
    if (DesktopFrame::contains(screenFrame_, m)) {
        if (pointerWasInside_ &&
            distance(p, lastObservedMouseLocation_) < meaningfulMovementThreshold)
            return;
        startDisplayLink();
    } else {
        pointerWasInside_ = false;
        lastObservedMouseLocation_ = p;
    }
}

void TrailView::pollForIdlePointerMovement() {
    if (displayLinkIsRunning_)
        return;
    wakeForPointerActivity();
}

void TrailView::tick() {
    if (!state_ || !state_->enabled()) {
        clearAndStop();
        return;
    }
    const AppState& state = *state_;
    ++framesRun_;
    const double now = mediaTime();
    double dt = kDefaultStep;
    if (lastTickAt_) {
        const double d = now - *lastTickAt_;
        dt = d <= 0 ? 0 : std::min(d, kMaximumStep);
    }
    lastTickAt_ = now;

    if (state.gestureStrokeActive())
        uncappedUntil_ = now + kUncappedAfterStroke;
    const double lifetime =
        state.gestureStrokeActive() ? std::max(kStrokeLifetime, state.linger()) : state.linger();

    const Point m = services_.pointer.query().location;
    const bool inside = DesktopFrame::contains(screenFrame_, m);
    const Point p{m.x - screenFrame_.x(), m.y - screenFrame_.y()};
    target_ = p;
    bool moved = false;
    if (inside) {
        if (pointerWasInside_) {
            moved = distance(p, lastObservedMouseLocation_) >= meaningfulMovementThreshold;
        } else {
            // The pointer just came onto this screen: a fresh trail, nothing across the gap.
            history_.clear();
            smoothed_ = p;
            lastObservedMouseLocation_ = p;
            history_.insertNewest(p, now, lifetime);
        }
        pointerWasInside_ = true;
    } else {
        pointerWasInside_ = false;
        lastObservedMouseLocation_ = p;
    }

    const double k = dt * 60;
    const Point delta = target_ - smoothed_;
    if (inside && (std::hypot(delta.x, delta.y) > 0.01 || moved)) {
        if (history_.count() == 0) {
            smoothed_ = lastObservedMouseLocation_;
            history_.insertNewest(smoothed_, now, lifetime);
        }
        if (moved)
            lastObservedMouseLocation_ = target_;
        const double s = state.smoothness();
        const double keep = s <= 0 ? 1 : 1 - std::min(1.0, s);
        const double a = 1 - std::pow(keep, k);
        Point next = smoothed_ + (target_ - smoothed_) * a;
        if (distance(next, target_) <= 0.5)
            next = target_;
        smoothed_ = next;
        history_.insertNewest(next, now, lifetime);
        if (now >= uncappedUntil_)
            history_.trim(TrailStyle::lengthCap(state.trailLength()));
        Sparks::emitSpark(particles_, moved, state.sparks(), delta, smoothed_, services_.random);
    }
    Sparks::advance(particles_, k);
    if (history_.isExpired(now))
        history_.clear();
    if (history_.count() == 0 && particles_.empty() && !flashProgress(state, screenFrame_, now)) {
        clearAndStop();
        return;
    }
    overlayIsClear_ = false;
    markDamage(state, now);
    DamageTiles repaint = damage_;
    repaint.unite(lastDamage_);
    invalidate(repaint);
    std::swap(lastDamage_, damage_);
}

DamageTiles TrailView::emptyTiles() const {
    const double ratio = devicePixelRatioF();
    const int tile = std::max(1, int(std::lround(kTileDevicePixels / (ratio > 0 ? ratio : 1))));
    return DamageTiles(width(), height(), tile);
}

void TrailView::markDamage(const AppState& state, double now) {
    DamageTiles empty = emptyTiles();
    if (!damage_.hasSameGridAs(empty))
        damage_ = std::move(empty);
    damage_.clear();
    // The tiles have y down.
    const double h = height();
    auto flipped = [h](Point p) { return Point{p.x, h - p.y}; };
    // Only a flash that still shows is drawn; an old one's frame would widen every later region.
    if (flashProgress(state, screenFrame_, now)) {
        if (const std::optional<QRectF> frame = flashFrame(state, screenFrame_))
            damage_.addRect(QRectF(frame->x(), h - frame->y() - frame->height(), frame->width(),
                                   frame->height()));
    }
    const size_t n = static_cast<size_t>(history_.count());
    if (n > 0) {
        const TrailStyle style = makeTrailStyle(state);
        if (!reach_ || !reach_->isFor(style))
            reach_.emplace(style);
        std::vector<Point> path(n);
        std::vector<double> opacities(n);
        for (size_t i = 0; i < n; ++i) {
            path[i] = flipped(history_.point(std::int64_t(i)));
            opacities[i] = history_.opacity(double(i), now);
        }
        damage_.addPath(path, reach_->along(path, opacities));
        // The bloom at the pointer.
        damage_.addSegment(path[0], path[0], TrailStyle::tipBloomRadius(state.baseWidth()) + 1);
    }
    for (const Spark& spark : particles_) {
        const Point p = flipped(spark.position);
        damage_.addSegment(p, p, TrailStyle::kSparkReach);
    }
}

void TrailView::invalidate(const DamageTiles& tiles) {
    if (tiles.isEmpty())
        return;
    const double ratio = devicePixelRatioF();
    damagedPixels_ += std::llround(double(tiles.area()) * ratio * ratio);
    update(tiles.region());
}

void TrailView::paintEvent(QPaintEvent* event) {
    // The window is translucent: its backing store clears the region before the paint event.
    QPainter painter(this);
    if (!state_ || !state_->enabled() || state_->overlayHidden())
        return;
    const QTransform toDevice = painter.deviceTransform();
    const AppState& state = *state_;
    TrailStyle style = makeTrailStyle(state);
    const double now = lastTickAt_.value_or(mediaTime());
    // No fade by length while a letter is being drawn.
    if (uncappedUntil_ > now)
        style.maxDistance.reset();
    const std::optional<RibbonGeometry> ribbon = TrailRenderer::ribbon(
        history_.count(), [this](std::int64_t i) { return history_.point(i); },
        [this, now](double x) { return history_.opacity(x, now); }, style);
    std::optional<Point> head;
    double headOpacity = 0;
    if (history_.count() > 0) {
        head = history_.point(0);
        headOpacity = history_.opacity(0, now);
    }
    // Drawing only touches the tiles of the last frame (the region repainted may also hold the
    // frame before's, to be erased): whatever is drawn is erased by the next frame's repaint,
    // faint glow beyond the tiles included. The renderer works on the clip's parts only.
    painter.setClipRegion(event->region() & lastDamage_.region());
    painter.translate(0, height());
    painter.scale(1, -1);
    TrailRenderer::draw(painter, ribbon, head, headOpacity, particles_, style);
    drawFlash(painter, state, screenFrame_, now);
    if (countingLitPixels_ && painter.paintEngine()->paintDevice()->devType() == QInternal::Image) {
        const auto& image = *static_cast<const QImage*>(painter.paintEngine()->paintDevice());
        for (const QRect& rect : event->region())
            litPixels_ += litPixelsIn(image, toDevice.mapRect(QRectF(rect)).toAlignedRect());
    }
}

}  // namespace vantaro
