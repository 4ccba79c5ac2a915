// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "app/shell_trail.h"

#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "common/media_clock.h"
#include "platform/desktop_frame.h"
#include "platform/pointer_motion_watcher.h"
#include "platform/pointer_query.h"
#include "settings/app_state.h"
#include "trail/letter_flash.h"
#include "trail/make_trail_style.h"
#include "trail/trail_layers.h"

namespace vantaro {

// Keeps one trail per screen and sends them all to the canvas together. Pointer moves, timer ticks
// and flashes shown while the timer is stopped lead to frame(), which steps each screen's motion,
// builds its vertices and flash image, and restarts the timer while there is something to draw.
// When nothing is left, or the trail is off or hidden, clear() stops the timer and empties the
// canvas. The list of screens stays empty until start() fills it, so nothing is drawn before that.
struct ShellTrail::ScreenTrail {
    ScreenTrail(const ScreenInfo& info, TrailCanvas::Part placement, double scale)
        : info(info), placement(placement), scale(scale), motion(Point{}, false) {}
    ScreenInfo info;
    TrailCanvas::Part placement;
    double scale;  // device pixels a point
    TrailMotion motion;
    TrailFrame frame;
    TrailVertices vertices;
    TrailDraws draws;
    QImage flash;  // the letter flash's last frame, where it lies, and whether it showed
    QPoint flashAt;
    bool flashShown = false;
};

ShellTrail::ShellTrail(AppState& state, PointerQuery& pointer, PointerMotionWatcher& motion,
                       ScreenList& screens, TrailCanvas& canvas, Placement placement,
                       QObject* parent)
    : QObject(parent),
      state_(state),
      pointer_(pointer),
      motion_(motion),
      screens_(screens),
      canvas_(canvas),
      placement_(std::move(placement)) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ShellTrail::frame);
}

ShellTrail::~ShellTrail() = default;

void ShellTrail::start() {
    // A second call would connect the signals again, and each pointer move would then run two
    // frames.
    if (started_)
        return;
    started_ = true;
    rebuild();
    connect(&screens_, &ScreenList::changed, this, &ShellTrail::rebuild);
    connect(&state_, &AppState::changed, this, &ShellTrail::update);
    connect(&motion_, &PointerMotionWatcher::moved, this, [this] {
        if (!shows())
            return;
        // This position is the one the compositor's next frame shows: drawn now, and the
        // timer waits a whole refresh from here.
        frame();
    });
}

bool ShellTrail::shows() const {
    return state_.enabled() && !state_.overlayHidden() && !trails_.empty();
}

const TrailFrame* ShellTrail::firstScreenFrame() const {
    return trails_.empty() ? nullptr : &trails_.front().frame;
}

// `at` must not be null; it is written only when an image is returned.
const QImage* ShellTrail::firstScreenFlash(QPoint* at) const {
    if (trails_.empty() || !trails_.front().flashShown)
        return nullptr;
    *at = trails_.front().flashAt;
    return &trails_.front().flash;
}

double ShellTrail::firstScreenScale() const {
    return trails_.empty() ? 1.0 : trails_.front().scale;
}

void ShellTrail::rebuild() {
    // The parts last shown point into trails_, so the canvas is emptied before those elements are
    // destroyed.
    clear();
    trails_.clear();
    double fastest = 0;
    for (const ScreenInfo& info : screens_.screens()) {
        const double scale = info.screen ? info.screen->devicePixelRatio() : 1.0;
        trails_.emplace_back(info, placement_(info), scale > 0 ? scale : 1.0);
        fastest = std::max(fastest, info.refreshRate);
    }
    // Whole milliseconds for the fastest screen: 144 Hz gives 6.94, rounded to 7. If no screen
    // reports a rate, 60 Hz gives 17.
    timer_.setInterval(int(std::lround(1000 / (fastest > 0 ? fastest : 60.0))));
}

void ShellTrail::update() {
    if (!shows()) {
        clear();
        return;
    }
    // A flash just shown runs the frames that draw it.
    if (!timer_.isActive()) {
        // A running timer picks the change up on its next tick. One frame() covers all screens, so
        // the first flash found ends the search.
        const double now = mediaTime();
        for (const ScreenTrail& trail : trails_) {
            if (flashProgress(state_, trail.info.frame, now)) {
                frame();
                break;
            }
        }
    }
}

bool ShellTrail::drawFlash(ScreenTrail& trail, double now) const {
    const QRectF& screen = trail.info.frame;
    const std::optional<QRectF> view = flashFrame(state_, screen);
    if (!view || !flashProgress(state_, screen, now))
        return false;
    // The flash's rectangle (y up) in device pixels of the screen, y down.
    const double s = trail.scale;
    // With a height of 1080, a view at y 100 that is 200 high, and scale 2, the top is (1080 - 100
    // - 200) * 2 = 1560. toAlignedRect() rounds outwards, so fractional edges are not cut off.
    const QRect device = QRectF(view->x() * s, (screen.height() - view->y() - view->height()) * s,
                                view->width() * s, view->height() * s)
                             .toAlignedRect();
    if (trail.flash.size() != device.size())
        trail.flash = QImage(device.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts uninitialised and a reused one still holds the previous flash.
    trail.flash.fill(Qt::transparent);
    QPainter painter(&trail.flash);
    // View coordinates (y up) onto the image.
    painter.translate(-device.x(), -device.y());
    // Painter transforms apply to a point in reverse order of the calls. In the example above, the
    // view's top edge y = 300 becomes 300 - 1080 = -780, then 1560, then 0, the image's first row.
    painter.scale(s, -s);
    painter.translate(0, -screen.height());
    vantaro::drawFlash(painter, state_, screen, now);
    trail.flashAt = device.topLeft();
    return true;
}

void ShellTrail::clear() {
    timer_.stop();
    for (ScreenTrail& trail : trails_)
        trail.motion.clear();
    // The flag spares the canvas a repeated empty show() when clear() runs again while idle.
    if (!canvasIsClear_) {
        canvas_.show({});
        canvasIsClear_ = true;
    }
}

void ShellTrail::frame() {
    if (!shows()) {
        clear();
        return;
    }
    ++framesRun_;
    const double now = mediaTime();
    const Point pointer = pointer_.query().location;
    const TrailMotion::Settings settings{state_.smoothness(), state_.linger(), state_.trailLength(),
                                         state_.sparks(), state_.gestureStrokeActive()};
    const TrailStyle style = makeTrailStyle(state_);
    std::vector<TrailCanvas::Part> parts;
    bool drawing = false;
    for (ScreenTrail& trail : trails_) {
        const QRectF& f = trail.info.frame;
        // The screen's own points, y down, as the canvas counts.
        const Point local{pointer.x - f.x(), f.y() + f.height() - pointer.y};
        // Every screen is stepped, including those without the pointer, so a trail left behind on
        // one can still run out.
        trail.motion.step(local, DesktopFrame::contains(f, pointer), now, settings, random_);
        trail.frame = TrailFrame::of(trail.motion, style, now);
        // Drawn before the test for an empty trail, so a flash alone keeps frames running and
        // flashShown also turns false once it ends.
        const bool flash = trail.flashShown = drawFlash(trail, now);
        if (trail.motion.isEmpty() && !flash)
            continue;
        drawing = true;
        trail.vertices.build(trail.frame, trail.scale);
        trail.draws.arrange(trail.vertices.vertices());
        TrailCanvas::Part part = trail.placement;
        part.additive = TrailLayers::isAdditive(style);
        // The part borrows the trail's own buffers, so trails_ must not change before show() has
        // been called.
        part.vertices = &trail.vertices;
        part.draws = &trail.draws;
        part.flash = flash ? &trail.flash : nullptr;
        part.flashAt = trail.flashAt;
        parts.push_back(part);
    }
    if (!drawing) {
        clear();
        return;
    }
    canvas_.show(parts);
    canvasIsClear_ = false;
    // Starting an active QTimer restarts its interval, so a frame caused by a pointer move
    // postpones the next tick.
    timer_.start();
}

}  // namespace vantaro
