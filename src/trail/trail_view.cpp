#include "trail/trail_view.h"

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

// The smallest rectangle holding both; none is the empty-union identity.
std::optional<QRectF> unite(const std::optional<QRectF>& a, const std::optional<QRectF>& b) {
    if (!a)
        return b;
    if (!b)
        return a;
    const double left = std::min(a->left(), b->left());
    const double bottom = std::min(a->top(), b->top());
    const double right = std::max(a->right(), b->right());
    const double top = std::max(a->bottom(), b->bottom());
    return QRectF(left, bottom, right - left, top - bottom);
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
    // The signal comes before the change: look at the state on a later turn of the loop.
    stateSubscription_ = connect(
        &state, &AppState::willChange, this,
        [this] {
            if (!state_)
                return;
            if (state_->enabled()) {
                startDisplayLink();
            } else {
                clearAndStop();
            }
        },
        Qt::QueuedConnection);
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
        const std::optional<QRectF> old = lastEffectBounds_;
        history_.clear();
        particles_.clear();
        overlayIsClear_ = true;
        lastEffectBounds_.reset();
        invalidate(old);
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
    const std::optional<QRectF> bounds = effectBounds(state, now);
    invalidate(unite(lastEffectBounds_, bounds));
    lastEffectBounds_ = bounds;
}

std::optional<QRectF> TrailView::effectBounds(const AppState& state, double now) const {
    // Only a flash that still shows is drawn; an old one's frame would widen every later region.
    std::optional<QRectF> r;
    if (flashProgress(state, screenFrame_, now))
        r = flashFrame(state, screenFrame_);
    if (history_.count() == 0 && particles_.empty())
        return r;
    auto grow = [&r](Point p) { r = unite(r, QRectF(p.x, p.y, 0, 0)); };
    for (std::int64_t i = 0; i < history_.count(); ++i)
        grow(history_.point(i));
    for (const Spark& spark : particles_)
        grow(spark.position);
    const double outset = TrailStyle::effectOutset(state.baseWidth(), state.glowSize());
    return r->adjusted(-outset, -outset, outset, outset);
}

void TrailView::invalidate(const std::optional<QRectF>& rect) {
    if (!rect)
        return;
    const QRectF clipped = rect->intersected(QRectF(0, 0, width(), height()));
    if (clipped.isEmpty())
        return;
    // View coordinates have y up; the widget's go down.
    update(QRectF(clipped.x(), height() - clipped.y() - clipped.height(), clipped.width(),
                  clipped.height())
               .toAlignedRect());
}

void TrailView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(event->rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!state_ || !state_->enabled() || state_->overlayHidden())
        return;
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
    // Drawing only touches the dirty region; the renderer sizes its layers to the clip.
    painter.setClipRegion(event->region());
    painter.translate(0, height());
    painter.scale(1, -1);
    TrailRenderer::draw(painter, ribbon, head, headOpacity, particles_, style);
    drawFlash(painter, state, screenFrame_, now);
}

}  // namespace vantaro
