// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail_effect.h"

#include <cmath>

#include "active_app.h"
#include "common/media_clock.h"
#include "settings_message.h"
#include "trail/trail_layers.h"

namespace vantaro {

namespace {

// Chunks of the ribbon's centre line whose bounds, grown by the trail's reach, make up the
// repainted region: a few small rectangles instead of one box round a curve.
constexpr size_t kRegionChunk = 8;

QRect around(double minX, double minY, double maxX, double maxY, double margin) {
    return QRectF(QPointF(minX - margin, minY - margin), QPointF(maxX + margin, maxY + margin))
        .toAlignedRect();
}

// Where the frame draws: the ribbon's chunks and the bloom within the style's reach, each spark
// within its glow's.
QRegion frameRegion(const TrailFrame& frame) {
    QRegion region;
    const TrailStyle& style = frame.style;
    const double outset = TrailStyle::effectOutset(style.baseWidth, style.glowSize);
    if (frame.ribbon) {
        const std::vector<Point>& c = frame.ribbon->centers;
        for (size_t s = 0; s + 1 < c.size(); s += kRegionChunk) {
            const size_t e = std::min(s + kRegionChunk, c.size() - 1);
            double minX = c[s].x, maxX = c[s].x, minY = c[s].y, maxY = c[s].y;
            for (size_t k = s + 1; k <= e; ++k) {
                minX = std::min(minX, c[k].x);
                maxX = std::max(maxX, c[k].x);
                minY = std::min(minY, c[k].y);
                maxY = std::max(maxY, c[k].y);
            }
            region += around(minX, minY, maxX, maxY, outset);
        }
    }
    if (frame.head)
        region += around(frame.head->x, frame.head->y, frame.head->x, frame.head->y, outset);
    const double sparkReach = 1.5 + 1.5 * TrailLayers::sparkBlur(style) + 2;
    for (const Spark& spark : frame.sparks) {
        const Point p = spark.position;
        region += around(p.x, p.y, p.x, p.y, sparkReach);
    }
    return region;
}

}  // namespace

TrailEffect::TrailEffect()
    : link_(
          {[this](bool enabled) { setEnabled(enabled); },
           [this](const QVariantMap& values) { settings_.apply(SettingsMessage::values(values)); },
           [this](quint32 modifier) { strokes_.setGestureModifier(modifier); },
           &ActiveApp::describe, &ActiveApp::close}) {
    connect(KWin::effects, &KWin::EffectsHandler::mouseChanged, this, &TrailEffect::onMouseChanged);
    connect(KWin::effects, &KWin::EffectsHandler::screenLockingChanged, this, [this](bool locked) {
        if (locked) {
            strokes_.cancel();
            erase();
        }
    });
    connect(KWin::effects, &KWin::EffectsHandler::screenRemoved, this,
            [this](KWin::EffectScreen* screen) { trails_.erase(screen); });
    // Wayland reports every motion anyway; on X11 this starts the polling that does.
    KWin::effects->startMousePolling();
    reported_ = KWin::effects->cursorPos();
}

TrailEffect::~TrailEffect() {
    KWin::effects->stopMousePolling();
}

bool TrailEffect::isDrawing() const {
    return enabled_ && !KWin::effects->isScreenLocked();
}

bool TrailEffect::isActive() const {
    if (!isDrawing())
        return false;
    if (woken_)
        return true;
    for (const auto& [screen, trail] : trails_) {
        if (!trail.motion.isEmpty())
            return true;
    }
    return false;
}

void TrailEffect::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enabled)
        erase();
}

void TrailEffect::erase() {
    for (auto& [screen, trail] : trails_)
        KWin::effects->addRepaint(trail.drawn | trail.previous);
    trails_.clear();
    woken_ = false;
}

void TrailEffect::onMouseChanged(const QPoint& pos, const QPoint& oldpos, Qt::MouseButtons buttons,
                                 Qt::MouseButtons oldbuttons, Qt::KeyboardModifiers modifiers,
                                 Qt::KeyboardModifiers) {
    reported_ = pos;
    if (KWin::effects->isScreenLocked())
        return;
    StrokeCapture::Update update =
        strokes_.take({pos, oldpos, buttons, oldbuttons, modifiers, mediaTime()});
    if (update.spoilModifierTap)
        link_.strokeUnderWay(quint32(strokes_.gestureModifier()));
    if (update.finished)
        link_.strokeFinished(quint32(strokes_.gestureModifier()), *update.finished);

    if (enabled_ && pos != oldpos) {
        // The frame that shows the pointer here also draws the trail's head here.
        woken_ = true;
        const int margin = int(std::ceil(
            TrailStyle::effectOutset(settings_.style.baseWidth, settings_.style.glowSize)));
        KWin::effects->addRepaint(
            QRect(pos, pos).normalized().adjusted(-margin, -margin, margin, margin));
    }
}

void TrailEffect::makeFrame(OutputTrail& trail, double now) const {
    trail.frame = TrailFrame::of(trail.motion, settings_.style, now);
    trail.previous = trail.drawn;
    trail.drawn = frameRegion(trail.frame);
}

void TrailEffect::prePaintScreen(KWin::ScreenPrePaintData& data,
                                 std::chrono::milliseconds presentTime) {
    if (isDrawing() && data.screen) {
        const QPoint cursor = KWin::effects->cursorPos();
        const Point pointer{double(cursor.x()), double(cursor.y())};
        const bool inside = data.screen->geometry().contains(cursor);
        OutputTrail& trail = trails_.try_emplace(data.screen, pointer, inside).first->second;
        const double now = mediaTime();
        // Read now, not kept from the last motion event: this frame shows the pointer here.
        trail.pointer = pointer;
        trail.motion.step(pointer, inside, now, settings_.motion(strokes_.isUnderWay()), random_);
        makeFrame(trail, now);
        data.paint |= trail.drawn | trail.previous;
        if (inside)
            woken_ = false;
    }
    KWin::effects->prePaintScreen(data, presentTime);
}

void TrailEffect::paintScreen(int mask, const QRegion& region, KWin::ScreenPaintData& data) {
    KWin::effects->paintScreen(mask, region, data);  // the desktop first, the trail over it
    if (!isDrawing())
        return;
    const auto it = trails_.find(data.screen());
    if (it == trails_.end() || it->second.drawn.isEmpty())
        return;
    const TrailFrame& frame = it->second.frame;
    if (KWin::effects->isOpenGLCompositing()) {
        gl_.paint(frame, data.projectionMatrix(), KWin::effects->renderTargetScale());
    } else if (QPainter* painter = KWin::effects->scenePainter()) {
        qpainter_.paint(*painter, frame);
    }
    const Point reported{double(reported_.x()), double(reported_.y())};
    link_.countFrame(it->second.pointer == reported);
}

void TrailEffect::postPaintScreen() {
    // A trail that shows needs the next frame: to move on, to fade, and to erase what it drew.
    for (const auto& [screen, trail] : trails_) {
        if (!trail.motion.isEmpty())
            KWin::effects->addRepaint(trail.drawn);
    }
    KWin::effects->postPaintScreen();
}

}  // namespace vantaro
