// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/trail_view.h"

#include <QPainter>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/media_clock.h"
#include "common/vector_state.h"
#include "platform/desktop_frame.h"
#include "platform/display_link.h"
#include "platform/overlay_window.h"
#include "platform/pointer_motion_watcher.h"
#include "platform/pointer_query.h"
#include "trail/letter_flash.h"
#include "trail/make_trail_style.h"
#include "trail/ribbon_geometry.h"
#include "trail/trail_renderer.h"
#include "trail/trail_timing.h"

namespace vantaro {
namespace {

// Damage tiles are about this many device pixels wide.
constexpr double kTileDevicePixels = 8;
// The damage along the trail is worked out at points at most this many points apart.
constexpr double kReachSpacing = 8;
// The tiles are sent to the window as rectangles covering at most this share more pixels. Rows
// of tiles with the same span are joined; joining more (0.1, 0.25) sent 7 % and 21 % more
// pixels and saved the server and the compositor nothing measurable.
constexpr double kUploadWaste = 0;

// A bit for each of the four pixels from `from` whose alpha is not zero (the first pixel's is
// the lowest bit).
unsigned litOfFour(const QRgb* from) {
#if defined(__SSE2__)
    const __m128i alphas =
        _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), 24);
    const int dark =
        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alphas, _mm_setzero_si128())));
    return ~static_cast<unsigned>(dark) & 0xfu;
#else
    unsigned lit = 0;
    for (unsigned i = 0; i < 4; ++i)
        lit |= qAlpha(from[i]) != 0 ? 1u << i : 0u;
    return lit;
#endif
}

// The bits set in each value of litOfFour(), four bits each from the lowest: std::popcount
// would be a library call on the baseline x86-64 (no POPCNT).
constexpr std::uint64_t kLitInFour = 0x4332'3221'3221'2110;

// The first pixel of `line` from `left` to `right` whose alpha is not zero; -1 when none is.
int firstLit(const QRgb* line, int left, int right) {
    int x = left;
    for (; x + 3 <= right; x += 4) {
        if (const unsigned four = litOfFour(line + x))
            return x + std::countr_zero(four);
    }
    for (; x <= right; ++x) {
        if (qAlpha(line[x]) != 0)
            return x;
    }
    return -1;
}

// The last pixel of `line` from `left` to `right` whose alpha is not zero; -1 when none is.
int lastLit(const QRgb* line, int left, int right) {
    int x = right;
    for (; x - 3 >= left; x -= 4) {
        if (const unsigned four = litOfFour(line + x - 3))
            return x - 4 + static_cast<int>(std::bit_width(four));
    }
    for (; x >= left; --x) {
        if (qAlpha(line[x]) != 0)
            return x;
    }
    return -1;
}

// Pixels of `image` within `rect` whose alpha is not zero.
std::int64_t litPixelsIn(const QImage& image, const QRect& rect) {
    const QRect r = rect & image.rect();
    std::int64_t lit = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = r.left();
        for (; x + 3 <= r.right(); x += 4)
            lit += (kLitInFour >> (litOfFour(line + x) * 4)) & 0xf;
        for (; x <= r.right(); ++x)
            lit += qAlpha(line[x]) != 0 ? 1 : 0;
    }
    return lit;
}

// Whether a pixel of `image` within `rect` has an alpha that is not zero.
bool anyLitPixelIn(const QImage& image, const QRect& rect) {
    const QRect r = rect & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        if (firstLit(reinterpret_cast<const QRgb*>(image.constScanLine(y)), r.left(), r.right()) >=
            0)
            return true;
    }
    return false;
}

// The smallest rectangle holding every lit pixel of `image` within `rect`; empty when none is.
QRect litBounds(const QImage& image, const QRect& rect) {
    const QRect r = rect & image.rect();
    int left = r.right() + 1, right = r.left() - 1, top = r.bottom() + 1, bottom = r.top() - 1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const int first = firstLit(line, r.left(), r.right());
        if (first < 0)
            continue;
        left = std::min(left, first);
        right = std::max(right, lastLit(line, first, r.right()));
        top = std::min(top, y);
        bottom = y;
    }
    return left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Empty tiles over a view of `size` points, about kTileDevicePixels device pixels wide.
DamageTiles emptyTiles(QSize size, double devicePixelRatio) {
    const int tile = std::max(1, int(std::lround(kTileDevicePixels / devicePixelRatio)));
    return DamageTiles(size.width(), size.height(), tile);
}

}  // namespace

TrailView::TrailView(OverlayWindow& window, const QRectF& screenFrame, double devicePixelRatio,
                     double refreshRate, AppState& state, const TrailViewServices& services)
    : window_(window),
      state_(&state),
      services_(services),
      screenFrame_(screenFrame),
      size_(int(std::lround(screenFrame.width())), int(std::lround(screenFrame.height()))),
      devicePixelRatio_(devicePixelRatio > 0 ? devicePixelRatio : 1),
      refreshRate_(refreshRate),
      motion_([this] {
          const auto [p, inside] = pointer();
          return TrailMotion(p, inside);
      }()),
      damage_(emptyTiles(size_, devicePixelRatio_)),
      lastDamage_(emptyTiles(size_, devicePixelRatio_)),
      repaint_(emptyTiles(size_, devicePixelRatio_)) {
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

TrailView::~TrailView() = default;

void TrailView::start() {
    displayLink_ = services_.displayLinks.create(window_.nativeId(), refreshRate_,
                                                 [this](double period) { refresh(period); });
    if (!displayLink_)
        return;
    idleTimer_ = std::make_unique<QTimer>();
    idleTimer_->setInterval(100);
    connect(idleTimer_.get(), &QTimer::timeout, this, &TrailView::wakeForPointerActivity);
    idleTimer_->start();
    startDisplayLink();
}

void TrailView::stop() {
    disconnect(stateSubscription_);
    state_ = nullptr;
    idleTimer_.reset();
    clearAndStop();
}

void TrailView::setLook(TrailLook look) {
    if (look == look_)
        return;
    look_ = look;
    window_.setShaped(look == TrailLook::solid);
    const QSize pixels = window_.pixelSize();
    shape_ = look == TrailLook::solid ? ShapeMask(pixels.width(), pixels.height()) : ShapeMask();
}

TrailStyle TrailView::style(const AppState& state) const {
    TrailStyle style = makeTrailStyle(state);
    style.look = look_;
    return style;
}

void TrailView::startDisplayLink() {
    if (!displayLink_ || displayLinkIsRunning_)
        return;
    motion_.restartClock();
    refreshesUntilNextFrame_ = 0;
    displayLinkIsRunning_ = displayLink_->start();
    if (displayLinkIsRunning_)
        listenForMotion(false);
}

void TrailView::listenForMotion(bool on) {
    if (on == bool(motionMonitor_))
        return;
    if (on) {
        motionMonitor_ = connect(&services_.motion, &PointerMotionWatcher::moved, this,
                                 &TrailView::wakeForPointerActivity);
    } else {
        disconnect(motionMonitor_);
        motionMonitor_ = {};
    }
}

void TrailView::clearAndStop() {
    if (!overlayIsClear_) {
        motion_.clear();
        overlayIsClear_ = true;
        const std::vector<QRect> rects = deviceRects(lastDamage_);
        window_.clear(rects);
        lastDamage_.clear();
        lastLit_.clear();
        shape_.clear();
    }
    if (displayLink_ && displayLinkIsRunning_) {
        displayLink_->stop();
        displayLinkIsRunning_ = false;
    }
    listenForMotion(state_ && state_->enabled() && displayLink_);
}

void TrailView::refresh(double refreshPeriod) {
    if (refreshesUntilNextFrame_ > 0) {
        --refreshesUntilNextFrame_;
        return;
    }
    refreshesUntilNextFrame_ = TrailTiming::refreshStride(refreshPeriod) - 1;
    tick();
}

std::pair<Point, bool> TrailView::pointer() const {
    const Point m = services_.pointer.query().location;
    return {Point{m.x - screenFrame_.x(), m.y - screenFrame_.y()},
            DesktopFrame::contains(screenFrame_, m)};
}

void TrailView::wakeForPointerActivity() {
    // A running loop reads the pointer at every frame anyway.
    if (!state_ || !state_->enabled() || displayLinkIsRunning_)
        return;
    const auto [p, inside] = pointer();
    if (motion_.isMovement(p, inside))
        startDisplayLink();
}

void TrailView::tick() {
    if (!state_ || !state_->enabled()) {
        clearAndStop();
        return;
    }
    const AppState& state = *state_;
    ++framesRun_;
    const double started = counting_ ? threadCpuTime() : 0;
    const double now = services_.clock();
    const auto [p, inside] = pointer();
    motion_.step(p, inside, now,
                 TrailMotion::Settings{state.smoothness(), state.linger(), state.trailLength(),
                                       state.sparks(), state.gestureStrokeActive()},
                 services_.random);
    if (motion_.isEmpty() && !flashProgress(state, screenFrame_, now)) {
        clearAndStop();
        return;
    }
    overlayIsClear_ = false;
    render(state, now);
    if (counting_)
        frameTime_ += threadCpuTime() - started;
}

void TrailView::markDamage(const AppState& state, const TrailStyle& style, double now) {
    damage_.clear();
    // The tiles have y down.
    const double h = size_.height();
    auto flipped = [h](Point p) { return Point{p.x, h - p.y}; };
    // Only a flash that still shows is drawn; an old one's frame would widen every later region.
    if (flashProgress(state, screenFrame_, now)) {
        if (const std::optional<QRectF> frame = flashFrame(state, screenFrame_))
            damage_.addRect(QRectF(frame->x(), h - frame->y() - frame->height(), frame->width(),
                                   frame->height()));
    }
    const PointHistory& history = motion_.history();
    const size_t n = static_cast<size_t>(history.count());
    const bool glowing = look_ == TrailLook::glowing;
    if (!reach_ || !reach_->isFor(style))
        reach_.emplace(style);
    if (n > 0) {
        // Points at most kReachSpacing apart: the reach runs linearly between them, while the
        // glow along a long segment is as wide as its brighter end's.
        std::vector<Point> path;
        std::vector<double> opacities;
        path.reserve(n);
        opacities.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const Point p = flipped(history.point(std::int64_t(i)));
            if (i > 0) {
                const Point from = path.back();
                const int pieces = int(std::ceil(distance(from, p) / kReachSpacing));
                for (int k = 1; k < pieces; ++k) {
                    path.push_back(from + (p - from) * (double(k) / pieces));
                    opacities.push_back(history.opacity(double(i - 1) + double(k) / pieces, now));
                }
            }
            path.push_back(p);
            opacities.push_back(history.opacity(double(i), now));
        }
        damage_.addPath(path, reach_->along(path, opacities));
        // The bloom at the pointer.
        if (glowing)
            damage_.addSegment(path[0], path[0], TrailStyle::tipBloomRadius(state.baseWidth()) + 1);
    }
    for (const Spark& spark : motion_.sparks()) {
        const Point p = flipped(spark.position);
        damage_.addSegment(p, p, glowing ? reach_->spark(spark.life) : TrailStyle::kSparkDotReach);
    }
}

QRect TrailView::deviceRect(const QRect& rect) const {
    // The pixels the rectangle touches (called for every tile, so without QRectF's rounding).
    const QSize pixels = window_.pixelSize();
    const double r = devicePixelRatio_;
    return QRect(QPoint(std::max(0, int(std::floor(rect.left() * r))),
                        std::max(0, int(std::floor(rect.top() * r)))),
                 QPoint(std::min(pixels.width(), int(std::ceil((rect.right() + 1) * r))) - 1,
                        std::min(pixels.height(), int(std::ceil((rect.bottom() + 1) * r))) - 1));
}

std::vector<QRect> TrailView::deviceRects(const DamageTiles& tiles) const {
    std::vector<QRect> rects;
    for (const QRect& r : tiles.rects(kUploadWaste)) {
        const QRect part = deviceRect(r);
        if (!part.isEmpty())
            rects.push_back(part);
    }
    return rects;
}

std::vector<QRect> TrailView::sentRects(const QImage& image, const std::vector<QRect>& rects) {
    std::vector<QRect> sent;
    std::vector<QRect> lit;
    sent.reserve(rects.size());
    lit.reserve(rects.size());
    // The last frame's lit boxes by their top, so that each rectangle looks only at those that
    // may reach into it.
    std::sort(lastLit_.begin(), lastLit_.end(),
              [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    int tallest = 0;
    for (const QRect& litBefore : lastLit_)
        tallest = std::max(tallest, litBefore.height());
    for (const QRect& rect : rects) {
        const QRect litNow = litBounds(image, rect);
        QRect send = litNow;
        auto litBefore =
            std::lower_bound(lastLit_.begin(), lastLit_.end(), rect.top() - tallest + 1,
                             [](const QRect& lit, int top) { return lit.top() < top; });
        for (; litBefore != lastLit_.end() && litBefore->top() <= rect.bottom(); ++litBefore)
            send |= *litBefore & rect;
        if (!litNow.isEmpty())
            lit.push_back(litNow);
        if (!send.isEmpty())
            sent.push_back(send);
    }
    lastLit_ = std::move(lit);
    return sent;
}

bool TrailView::render(const AppState& state, double now) {
    QImage* image = window_.beginFrame();
    if (!image)
        return false;
    const TrailStyle style = this->style(state);
    markDamage(state, style, now);
    // This frame's tiles and the ones the last frame left lit.
    auto repaintTiles = [this]() -> const DamageTiles& {
        repaint_.clear();
        repaint_.unite(damage_);
        repaint_.unite(lastDamage_);
        return repaint_;
    };
    // Every pixel that may be sent is cleared first: the image may hold an older frame.
    for (const QRect& rect : deviceRects(repaintTiles())) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::memset(image->scanLine(y) + rect.left() * 4, 0, size_t(rect.width()) * 4);
    }
    draw(*image, state, style, now);
    // The tiles this frame lit: the next frame erases them. Only those and the ones the last
    // frame left lit change on screen; a tile the reach took in that stayed dark is not sent.
    damage_.unmarkWhere(
        [&](const QRect& tile) { return !anyLitPixelIn(*image, deviceRect(tile)); });
    const std::vector<QRect> rects = sentRects(*image, deviceRects(repaintTiles()));
    for (const QRect& rect : rects)
        damagedPixels_ += std::int64_t(rect.width()) * rect.height();
    if (look_ == TrailLook::solid) {
        const ShapeMask::Change change = shape_.solidify(*image, rects);
        window_.reshape(change.left, change.joined);
    }
    if (counting_) {
        for (const QRect& rect : rects)
            litPixels_ += litPixelsIn(*image, rect);
    }
    window_.present(rects);
    std::swap(lastDamage_, damage_);
    return true;
}

void TrailView::draw(QImage& image, const AppState& state, TrailStyle style, double now) {
    if (state.overlayHidden())
        return;
    if (image.devicePixelRatio() != devicePixelRatio_)
        image.setDevicePixelRatio(devicePixelRatio_);
    // No fade by length while a letter is being drawn.
    if (motion_.uncappedUntil() > now)
        style.maxDistance.reset();
    const PointHistory& history = motion_.history();
    VectorState::clearUpper();  // after the last frame's painting
    const std::optional<RibbonGeometry> ribbon = TrailGeometry::ribbon(
        history.count(), [&history](std::int64_t i) { return history.point(i); },
        [&history, now](double x) { return history.opacity(x, now); }, style);
    std::optional<Point> head;
    double headOpacity = 0;
    if (history.count() > 0) {
        head = history.point(0);
        headOpacity = history.opacity(0, now);
    }
    // Drawing stays within this frame's tiles, faint glow beyond them included: the next frame
    // repaints them, so whatever is drawn is also erased. The renderer works on the clip's parts
    // only.
    QPainter painter(&image);
    painter.setClipRegion(damage_.region());
    painter.translate(0, size_.height());
    painter.scale(1, -1);
    const double started = counting_ ? threadCpuTime() : 0;
    TrailRenderer::draw(painter, ribbon, head, headOpacity, motion_.sparks(), style);
    if (counting_)
        drawingTime_ += threadCpuTime() - started;
    drawFlash(painter, state, screenFrame_, now, look_);
}

}  // namespace vantaro
