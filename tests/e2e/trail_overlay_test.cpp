// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <functional>
#include <memory>

#include "e2e/x11_desktop.h"

namespace vantaro::e2e {
namespace {

struct Status {
    long frames = -1;
    int running = -1;
    int overlays = -1;
    int visible = -1;
    int shaped = -1;
};

// The live trail under test, with its control on standard input (tests/e2e/trail_driver.cpp).
class Trail {
public:
    // `settings` lines go into the settings file before the start (a long linger keeps the trail
    // on screen while a screenshot is taken).
    Trail(X11Desktop& desktop, const QStringList& settings = {"linger=5", "trailLength=100"},
          const QProcessEnvironment& env = {}) {
        const QString folder = desktop.home() + "/.config/Vantaro";
        QDir().mkpath(folder);
        QFile file(folder + "/Vantaro.conf");
        if (file.open(QIODevice::WriteOnly))
            file.write(("[General]\n" + settings.join('\n') + '\n').toUtf8());
        file.close();
        process_ = desktop.start(QStringLiteral(VANTARO_BIN_DIR "/vantaro-trail-driver"), {}, env);
    }

    Status status() {
        process_->write("status\n");
        Status s;
        for (int i = 0; i < 100 && !process_->canReadLine(); ++i)
            process_->waitForReadyRead(100);
        const QByteArray line = process_->readLine();
        long long damaged = 0, lit = 0;
        std::sscanf(line.constData(),
                    "frames=%ld running=%d overlays=%d visible=%d damaged=%lld lit=%lld shaped=%d",
                    &s.frames, &s.running, &s.overlays, &s.visible, &damaged, &lit, &s.shaped);
        return s;
    }
    void send(const QByteArray& command) { process_->write(command + '\n'); }
    bool waitFor(std::function<bool(const Status&)> condition, int timeoutMs = 10000) {
        return X11Desktop::waitFor([&] { return condition(status()); }, timeoutMs);
    }

private:
    QProcess* process_;
};

// Moves the pointer in a straight line from a to b at about 60 moves per second.
void drag(X11Desktop& desktop, QPoint a, QPoint b, int steps = 40) {
    QStringList args;
    for (int i = 0; i <= steps; ++i) {
        const QPoint p = a + (b - a) * i / steps;
        args << "mousemove" << QString::number(p.x()) << QString::number(p.y()) << "sleep"
             << "0.016";
    }
    desktop.xdotool(args);
}

int difference(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// Share of the points on the segment a-b whose pixels differ clearly between the two shots.
double changedAlong(const QImage& before, const QImage& after, QPoint a, QPoint b) {
    int changed = 0;
    const int samples = 50;
    for (int i = 0; i <= samples; ++i) {
        const QPoint p = a + (b - a) * i / samples;
        if (difference(before.pixel(p), after.pixel(p)) > 60)
            ++changed;
    }
    return double(changed) / (samples + 1);
}

// Pixels that differ inside `area`.
int changedIn(const QImage& before, const QImage& after, QRect area) {
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (difference(before.pixel(x, y), after.pixel(x, y)) > 0)
                ++changed;
        }
    }
    return changed;
}

// The screen once `drawn` holds for it, or the last shot after three seconds: the trail's last
// frames reach the screen a few frames after the pointer's last move, later on a busy machine.
QImage screenshotWhen(X11Desktop& desktop, const std::function<bool(const QImage&)>& drawn) {
    QImage shot;
    X11Desktop::waitFor(
        [&] {
            shot = desktop.screenshot();
            return drawn(shot);
        },
        3000);
    return shot;
}

// Waits until the screen shows exactly `expected` (the compositor has caught up).
bool looksLike(X11Desktop& desktop, const QImage& expected) {
    return X11Desktop::waitFor(
        [&] { return changedIn(expected, desktop.screenshot(), expected.rect()) == 0; });
}

// The desktop before the trail starts, once the compositor has painted it: with no wallpaper
// picom fills the screen with grey, while the bare server shows black.
QImage composited(X11Desktop& desktop) {
    QImage shot;
    X11Desktop::waitFor([&] {
        shot = desktop.screenshot();
        return !shot.isNull() && qGray(shot.pixel(0, 0)) > 0;
    });
    return shot;
}

const auto shown = [](const Status& s) { return s.overlays > 0 && s.visible == s.overlays; };
const auto hidden = [](const Status& s) { return s.overlays > 0 && s.visible == 0; };
const auto idle = [](const Status& s) { return s.running == 0; };

TEST(TrailOverlayTest, TheTrailFollowsThePointerAndIsErasedWhenItStops) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    desktop.xdotool({"mousemove", "300", "400"});
    const QImage before = composited(desktop);
    Trail trail(desktop, {"linger=2", "trailLength=100"});
    ASSERT_TRUE(trail.waitFor(shown));
    // Shown, and nothing to see: no dark or black area.
    ASSERT_TRUE(looksLike(desktop, before));

    drag(desktop, {300, 400}, {900, 400});
    const auto drawn = [&](const QImage& shot) {
        return changedAlong(before, shot, {500, 400}, {890, 400}) > 0.9;
    };
    const QImage during = screenshotWhen(desktop, drawn);
    EXPECT_TRUE(drawn(during));
    // Nothing far from the path: above, below, and where the pointer never went.
    EXPECT_EQ(changedIn(before, during, {0, 0, 1280, 250}), 0);
    EXPECT_EQ(changedIn(before, during, {0, 550, 1280, 250}), 0);
    EXPECT_EQ(changedIn(before, during, {0, 250, 150, 300}), 0);

    // Once the trail has faded the loop stops, the screen is as before, and no frames run.
    ASSERT_TRUE(trail.waitFor(idle));
    EXPECT_TRUE(looksLike(desktop, before));
    const long frames = trail.status().frames;
    EXPECT_GT(frames, 10);
    QThread::msleep(500);
    EXPECT_EQ(trail.status().frames, frames);
}

TEST(TrailOverlayTest, HighDpiScreensDrawTheTrailUnderThePointer) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    desktop.xdotool({"mousemove", "400", "300"});
    QProcessEnvironment env;
    env.insert("QT_SCALE_FACTOR", "2");
    const QImage before = composited(desktop);
    Trail trail(desktop, {"linger=5", "trailLength=100"}, env);
    ASSERT_TRUE(trail.waitFor(shown));
    ASSERT_TRUE(looksLike(desktop, before));
    drag(desktop, {400, 300}, {800, 300});
    const auto drawn = [&](const QImage& shot) {
        return changedAlong(before, shot, {550, 300}, {790, 300}) > 0.9;
    };
    const QImage during = screenshotWhen(desktop, drawn);
    EXPECT_TRUE(drawn(during));
    // Not at half or double the pointer's position: nothing beyond the glow's reach (96
    // points, 192 pixels) of the path.
    EXPECT_EQ(changedIn(before, during, {0, 0, 1280, 90}), 0);
    EXPECT_EQ(changedIn(before, during, {0, 510, 1280, 290}), 0);
    EXPECT_EQ(changedIn(before, during, {0, 0, 180, 800}), 0);
}

TEST(TrailOverlayTest, ClicksPassThroughAndTheOverlayIsNeverActive) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    QProcess* xev = desktop.start("xev", {"-geometry", "400x300+200+200", "-event", "button"});
    const QStringList search{"search", "--name", "Event Tester"};
    ASSERT_TRUE(X11Desktop::waitFor([&] { return !desktop.xdotool(search).isEmpty(); }, 15000));
    Trail trail(desktop);
    ASSERT_TRUE(trail.waitFor(shown));
    const QString xevWindow = desktop.xdotool(search).split('\n').first();
    desktop.xdotool({"windowactivate", "--sync", xevWindow});

    drag(desktop, {250, 250}, {400, 350}, 10);
    desktop.xdotool({"click", "1"});
    EXPECT_TRUE(X11Desktop::waitFor([&] {
        xev->waitForReadyRead(50);
        return xev->peek(1 << 20).contains("ButtonRelease");
    }));
    EXPECT_EQ(desktop.xdotool({"getactivewindow"}).trimmed(), xevWindow.trimmed());
    // The overlay has no input shape to take focus with, and no window manager frame.
    EXPECT_TRUE(desktop.run("xwininfo", {"-name", "Vantaro trail"})
                    .contains("Override Redirect State: yes"));
}

TEST(TrailOverlayTest, OneOverlayPerMonitorAndNoRibbonAcrossTheGap) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    ASSERT_TRUE(desktop.splitIntoTwoMonitors());
    desktop.xdotool({"mousemove", "100", "400"});
    const QImage before = composited(desktop);
    // The left stroke must outlast the right one however slow the machine is.
    Trail trail(desktop, {"linger=15", "trailLength=100"});
    ASSERT_TRUE(trail.waitFor([](const Status& s) { return s.overlays == 2 && s.visible == 2; }));
    ASSERT_TRUE(looksLike(desktop, before));

    // The head trails the pointer by a few frames, more on a busy machine: the left stroke is
    // drawn to its end before the pointer leaves the screen.
    const auto leftDrawn = [&](const QImage& shot) {
        return changedAlong(before, shot, {250, 400}, {390, 400}) > 0.9;
    };
    drag(desktop, {100, 400}, {400, 400}, 20);
    EXPECT_TRUE(leftDrawn(screenshotWhen(desktop, leftDrawn)));
    // A jump onto the right screen, then a stroke there.
    drag(desktop, {900, 400}, {1200, 400}, 20);
    const auto rightDrawn = [&](const QImage& shot) {
        return changedAlong(before, shot, {1000, 400}, {1190, 400}) > 0.9;
    };
    const QImage during = screenshotWhen(
        desktop, [&](const QImage& shot) { return leftDrawn(shot) && rightDrawn(shot); });
    EXPECT_TRUE(leftDrawn(during)) << changedAlong(before, during, {250, 400}, {390, 400});
    EXPECT_TRUE(rightDrawn(during)) << changedAlong(before, during, {1000, 400}, {1190, 400});
    // Between the two strokes, on both sides of the monitors' border, nothing.
    EXPECT_EQ(changedIn(before, during, {500, 300, 300, 200}), 0);

    ASSERT_TRUE(desktop.removeMonitor("RIGHT"));
    EXPECT_TRUE(trail.waitFor([](const Status& s) { return s.overlays == 1 && s.visible == 1; }));
    ASSERT_TRUE(desktop.addMonitor("RIGHT", 640, 0, 640, 800));
    EXPECT_TRUE(trail.waitFor([](const Status& s) { return s.overlays == 2 && s.visible == 2; }));
}

TEST(TrailOverlayTest, SwitchedOffAtStartNothingShowsOrRuns) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    Trail trail(desktop, {"trailEnabled=false"});
    ASSERT_TRUE(trail.waitFor(hidden));
    drag(desktop, {300, 400}, {600, 400}, 10);
    EXPECT_EQ(trail.status().frames, 0);
    EXPECT_TRUE(trail.status().running == 0);

    trail.send("enabled 1");
    EXPECT_TRUE(trail.waitFor(shown));
    drag(desktop, {600, 400}, {300, 400}, 10);
    EXPECT_TRUE(trail.waitFor([](const Status& s) { return s.frames > 0; }));
}

TEST(TrailOverlayTest, SwitchingOffOrHidingWhileRunningHidesTheOverlays) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    const QImage before = composited(desktop);
    Trail trail(desktop);
    ASSERT_TRUE(trail.waitFor(shown));
    drag(desktop, {300, 400}, {600, 400}, 10);
    trail.send("enabled 0");
    // Erased at once and the loop stopped, long before the trail (5 s) would have faded.
    EXPECT_TRUE(trail.waitFor([](const Status& s) { return hidden(s) && idle(s); }, 3000));
    EXPECT_TRUE(looksLike(desktop, before));
    trail.send("enabled 1");
    EXPECT_TRUE(trail.waitFor(shown));

    trail.send("hidden 1");
    EXPECT_TRUE(trail.waitFor(hidden));
    trail.send("hidden 0");
    EXPECT_TRUE(trail.waitFor(shown));
}

TEST(TrailOverlayTest, AnAuthenticationPromptInFrontHidesTheOverlays) {
    X11Desktop desktop;
    ASSERT_TRUE(desktop.isUp()) << desktop.error().toStdString();
    Trail trail(desktop);
    ASSERT_TRUE(trail.waitFor(shown));
    // xterm stands in for the prompt: only the window's class matters.
    QProcess* prompt = desktop.start("xterm", {"-class", "Pinentry-gtk-2"});
    EXPECT_TRUE(trail.waitFor(hidden, 15000));
    prompt->kill();
    EXPECT_TRUE(trail.waitFor(shown));

    QProcess* other = desktop.start("xterm", {"-class", "Other"});
    ASSERT_TRUE(X11Desktop::waitFor(
        [&] {
            return !desktop.xdotool({"search", "--class", "Other"}).isEmpty();
        },
        15000));
    QThread::msleep(300);
    EXPECT_TRUE(shown(trail.status()));
    other->kill();
}

// A desktop without a compositing manager, its root a plain grey on which black or dark pixels
// would show; the pointer at `pointer`.
std::unique_ptr<X11Desktop> uncompositedDesktop(QPoint pointer) {
    X11Desktop::Options options;
    options.compositor = false;
    auto desktop = std::make_unique<X11Desktop>(options);
    if (desktop->isUp()) {
        desktop->run("xsetroot", {"-solid", "#808080"});
        desktop->xdotool({"mousemove", QString::number(pointer.x()), QString::number(pointer.y())});
    }
    return desktop;
}

// The screen once two shots in a row are the same; null if it keeps changing.
QImage settledScreenshot(X11Desktop& desktop) {
    QImage last;
    const bool settled = X11Desktop::waitFor([&] {
        const QImage shot = desktop.screenshot();
        const bool same = !last.isNull() && changedIn(last, shot, shot.rect()) == 0;
        last = shot;
        return same;
    });
    return settled ? last : QImage();
}

// Changed pixels in `area` that are dark: no channel above 160 (every body colour of the
// default style has one far above).
int darkChangesIn(const QImage& before, const QImage& after, QRect area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = after.pixel(x, y);
            if (difference(before.pixel(x, y), p) > 0 &&
                std::max({qRed(p), qGreen(p), qBlue(p)}) <= 160)
                ++dark;
        }
    }
    return dark;
}

const auto shaped = [](const Status& s) { return shown(s) && s.shaped == s.overlays; };
const auto translucent = [](const Status& s) { return shown(s) && s.shaped == 0; };

TEST(TrailOverlayTest, WithoutACompositorTheTrailIsSolidInAShapedWindowAndClicksPassThrough) {
    const auto desktop = uncompositedDesktop({100, 400});
    ASSERT_TRUE(desktop->isUp()) << desktop->error().toStdString();
    // A window under the trail's path, active, so that a click changes nothing on screen.
    QProcess* xev = desktop->start("xev", {"-geometry", "300x200+700+300", "-event", "button"});
    const QStringList search{"search", "--name", "Event Tester"};
    ASSERT_TRUE(X11Desktop::waitFor([&] { return !desktop->xdotool(search).isEmpty(); }, 15000));
    desktop->xdotool({"windowactivate", "--sync", desktop->xdotool(search).split('\n').first()});
    const QImage before = settledScreenshot(*desktop);
    ASSERT_FALSE(before.isNull());
    Trail trail(*desktop, {"linger=2", "trailLength=100", "sparks=false"});
    ASSERT_TRUE(trail.waitFor(shaped));
    // Shown, and nothing of the window to see: no black rectangle.
    ASSERT_TRUE(looksLike(*desktop, before));

    drag(*desktop, {100, 400}, {850, 400});
    // Along the grey root (over the white window the body's white core changes little).
    const auto drawn = [&](const QImage& shot) {
        return changedAlong(before, shot, {450, 400}, {690, 400}) > 0.9;
    };
    const QImage during = screenshotWhen(*desktop, drawn);
    EXPECT_TRUE(drawn(during));
    // The body alone, in its colours: nothing beyond its half width (5.4 pixels, and some for
    // the smoothing) where the glow would be, no black or dark pixel on it.
    EXPECT_EQ(changedIn(before, during, {0, 0, 1280, 392}), 0);
    EXPECT_EQ(changedIn(before, during, {0, 409, 1280, 391}), 0);
    EXPECT_EQ(darkChangesIn(before, during, {0, 392, 1280, 17}), 0);

    // The pointer rests on the window, under the trail's head: a click reaches the window.
    desktop->xdotool({"click", "1"});
    EXPECT_TRUE(X11Desktop::waitFor([&] {
        xev->waitForReadyRead(50);
        return xev->peek(1 << 20).contains("ButtonRelease");
    }));

    // Faded: the screen is as before, and no frames run.
    ASSERT_TRUE(trail.waitFor(idle));
    EXPECT_TRUE(looksLike(*desktop, before));
}

TEST(TrailOverlayTest, ACompositorStartingOrStoppingSwitchesTheLookWhileRunning) {
    const auto desktop = uncompositedDesktop({100, 400});
    ASSERT_TRUE(desktop->isUp()) << desktop->error().toStdString();
    Trail trail(*desktop, {"linger=2", "trailLength=100", "sparks=false"});
    ASSERT_TRUE(trail.waitFor(shaped));
    // A stroke from (100, 400) to (900, 400), once the trail of the pointer's way back there has
    // faded; returns how many pixels 15 to 45 above its newer half changed: the glow's.
    auto stroke = [&] {
        desktop->xdotool({"mousemove", "100", "400"});
        EXPECT_TRUE(trail.waitFor(idle));
        const QImage before = settledScreenshot(*desktop);
        drag(*desktop, {100, 400}, {900, 400});
        const auto drawn = [&](const QImage& shot) {
            return changedAlong(before, shot, {500, 400}, {890, 400}) > 0.9;
        };
        const QImage during = screenshotWhen(*desktop, drawn);
        EXPECT_TRUE(drawn(during));
        return changedIn(before, during, {500, 355, 350, 30});
    };
    EXPECT_EQ(stroke(), 0) << "solid, without glow";

    ASSERT_TRUE(desktop->startCompositor());
    EXPECT_TRUE(trail.waitFor(translucent));
    EXPECT_GT(stroke(), 1000) << "the glow";

    desktop->stopCompositor();
    EXPECT_TRUE(trail.waitFor(shaped));
    EXPECT_EQ(stroke(), 0) << "solid again";
}

}  // namespace
}  // namespace vantaro::e2e
