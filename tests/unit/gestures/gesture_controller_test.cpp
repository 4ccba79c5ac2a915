// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "gestures/gesture_controller.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "actions/gesture_settings.h"
#include "gestures/gesture_suspension.h"
#include "gestures/gesture_template_store.h"
#include "platform/active_window_watcher.h"
#include "platform/default_applications.h"
#include "platform/keyboard_grab_probe.h"
#include "platform/modifier_monitor.h"
#include "platform/pointer_query.h"
#include "platform/session_watcher.h"
#include "settings/app_state.h"
#include "support/fake_active_window_watcher.h"
#include "support/fake_default_applications.h"
#include "support/fake_keyboard_grab_probe.h"
#include "support/fake_modifier_monitor.h"
#include "support/fake_pointer_query.h"
#include "support/fake_session_watcher.h"

namespace vantaro {
namespace {

// The step of the fake clock, in seconds. Durations in the tests follow from it: 250 ticks are
// about 4.17 s.
constexpr double kTick = 1.0 / 60.0;

// `letter`'s first built-in stroke as a screen path (y up), `size` points tall, its top left
// corner at `origin`, each segment cut into pieces of at most `step` points, so that the path
// keeps the exact length of the scaled stroke.
Stroke letterPath(const std::string& letter, double size, double step = 3.0,
                  Point origin = {300, 700}) {
    // The table's corners lie in a unit square with y pointing down. An unknown letter makes at()
    // throw.
    const Stroke& corners = GestureRecognizer::builtInStrokes().at(letter)[0];
    // Subtracting y turns the stroke the right way up for the screen. With size 200 and origin
    // (300, 700), the table point (0, 1) lands at (300, 500), below the origin.
    auto screen = [&](Point p) { return Point{origin.x + p.x * size, origin.y - p.y * size}; };
    Stroke path{screen(corners[0])};
    for (size_t i = 1; i < corners.size(); ++i) {
        const Point a = screen(corners[i - 1]);
        const Point b = screen(corners[i]);
        // Rounding up keeps each piece within `step`: 200 points at step 60 give 4 pieces of 50.
        // The minimum of 1 avoids a division by zero when two corners coincide.
        const int pieces = std::max(1, int(std::ceil(distance(a, b) / step)));
        // Starts at 1 because the segment's first point is already in the path as the end of the
        // segment before it, so no corner appears twice.
        for (int k = 1; k <= pieces; ++k)
            path.push_back(a + (b - a) * (double(k) / pieces));
    }
    return path;
}

double pathLength(const Stroke& path) {
    double length = 0;
    for (size_t i = 1; i < path.size(); ++i)
        length += distance(path[i - 1], path[i]);
    return length;
}

// The controller with fake pointer, keyboard and clock, and real settings objects in memory.
struct Rig {
    Rig() {
        // Only L and S do something.
        gestures.setBindings({});
        gestures.update("L", [](GestureBinding& b) { b.kind = GestureActionKind::toggleTrail; });
        gestures.update("S", [](GestureBinding& b) { b.kind = GestureActionKind::screenshot; });
        QObject::connect(&controller, &GestureController::changed, [this] { ++controllerChanges; });
    }

    // Holds `flags` (as the keyboard-state events and the pointer query both report them).
    void hold(std::uint64_t flags) {
        // Both sources are set together so that they agree. The resting-tick test calls
        // setModifierFlags by itself when it wants the keyboard event alone.
        modifiers.setModifierFlags(flags);
        pointer.snapshot.modifierFlags = flags;
    }
    // The clock moves after the poll, so the first point is sampled at the starting time and,
    // after n ticks, `now` is n steps past it. A release that follows 8 ticks therefore comes at
    // 8/60 s.
    void tick(Point p) {
        pointer.snapshot.location = p;
        controller.poll();
        now += kTick;
    }
    // Holds Option, follows `path` one point per tick, keeps still until `seconds` have passed
    // since the first point, and releases.
    void draw(const Stroke& path, double seconds = 0.8) {
        hold(ModifierMask::option);
        const double start = now;
        for (const Point& p : path)
            tick(p);
        // Only short paths need this padding. An L of size 200 at the default step has 67 + 54
        // pieces and so 122 points, which already take about 2 s. The path must hold a point, as
        // its last one is repeated.
        while (now - start < seconds)
            tick(path.back());
        release();
    }
    // The modifier goes up first and a single poll then lets the controller see it. The clock
    // stands still, so `now` remains the exact time of the release.
    void release() {
        hold(0);
        controller.poll();
    }
    // Demands exactly one action. It turns false again when a second one runs, so it also catches
    // an action that is performed twice.
    bool trailToggled() const {
        return performed.size() == 1 && performed[0].kind == GestureActionKind::toggleTrail;
    }

    // The order of the members matters: the controller's constructor takes references to the
    // pointer, modifiers and handwriting, so they are declared before it and are destroyed after
    // it.
    QTemporaryDir dir;
    MemorySettingsStore store;
    AppState state{store};
    FakeDefaultApplications apps;
    GestureSettings gestures{store, apps};
    FakePointerQuery pointer;
    FakeModifierMonitor modifiers;
    // Kept in the temporary directory, so that training in a test writes to a file that vanishes
    // with the rig.
    GestureTemplateStore handwriting{dir.filePath("handwriting.json")};
    double now = 1000.0;
    // The state is recorded next to the kind so that a test can tell which AppState the controller
    // handed to the action.
    struct Performed {
        GestureActionKind kind;
        AppState* state;
    };
    std::vector<Performed> performed;
    GestureController controller{pointer, modifiers, handwriting,
                                 [this](const GestureBinding& b, AppState& s) {
                                     performed.push_back({b.kind, &s});
                                 },
                                 [this] { return now; }};
    int controllerChanges = 0;

    FakeSessionWatcher session;
    FakeActiveWindowWatcher activeWindow;
    FakeKeyboardGrabProbe keyboard;
    bool ownPopupOpen = false;
    // Built for every rig but connected only where a test calls setSuspension. The other tests run
    // the controller without one.
    DesktopGestureSuspension suspension{session, activeWindow, keyboard,
                                        [this] { return ownPopupOpen; }};
};

// Rig is a separate base so that the table-driven tests can also create a fresh one for each case.
struct GestureControllerTest : ::testing::Test, Rig {};

TEST_F(GestureControllerTest, RecognisedLetterFlashesAndRunsItsActionOnce) {
    controller.start(state, gestures);
    const Stroke path = letterPath("L", 200);
    draw(path);
    EXPECT_TRUE(trailToggled());
    ASSERT_TRUE(state.gestureFlash());
    EXPECT_EQ(state.gestureFlash()->letter, "L");
    // The flash sits where the pointer was at the release, in screen coordinates with y up.
    EXPECT_EQ(state.gestureFlash()->screenPoint, path.back());
    // Exact equality holds because release() polls without moving the clock.
    EXPECT_DOUBLE_EQ(state.gestureFlash()->startedAt, now);
    EXPECT_FALSE(state.gestureStrokeActive());

    // Further idle ticks do nothing more.
    controller.poll();
    EXPECT_TRUE(trailToggled());
}

TEST_F(GestureControllerTest, ScreenshotRunsWithoutAFlash) {
    controller.start(state, gestures);
    draw(letterPath("S", 200));
    ASSERT_EQ(performed.size(), 1u);
    EXPECT_EQ(performed[0].kind, GestureActionKind::screenshot);
    EXPECT_FALSE(state.gestureFlash());
}

TEST_F(GestureControllerTest, StrokesThatDoNothing) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> run;
    };
    const Stroke l = letterPath("L", 200);
    // An L is 1.8 times as long as its size (1 down, 0.8 across), so size 39 / 1.8 gives a path of
    // 39 points. ShortestAndQuickestStrokesThatCount has the other side of the limit, at 41.
    const Case cases[] = {
        {"39 points of path", [](auto& t) { t.draw(letterPath("L", 39.0 / 1.8, 1.5)); }},
        {"released after 0.1 s",
         [&](auto& t) {
             // Ticks by hand because draw() would keep still until 0.8 s had passed. At step 60
             // the legs have 4 and 3 pieces, which with the first point makes 8 ticks.
             t.hold(ModifierMask::option);
             for (const Point& p : letterPath("L", 200, 60))
                 t.tick(p);  // 8 points: 0.13 s
             t.release();
         }},
        {"mouse button held",
         [&](auto& t) {
             t.pointer.snapshot.anyButtonPressed = true;
             t.draw(l);
         }},
        {"Shift held too",
         [&](auto& t) {
             t.hold(ModifierMask::option | ModifierMask::shift);
             for (const Point& p : l)
                 t.tick(p);
             t.release();
         }},
        {"Shift pressed and released while drawing",
         [&](auto& t) {
             // Shift is down for ticks 20 and 21 only. The 100 points that follow still form an L
             // some 294 points long, so nothing but the cancelled press keeps it from acting.
             t.hold(ModifierMask::option);
             for (size_t i = 0; i < l.size(); ++i) {
                 if (i == 20)
                     t.hold(ModifierMask::option | ModifierMask::shift);
                 if (i == 22)
                     t.hold(ModifierMask::option);
                 t.tick(l[i]);
             }
             t.release();
         }},
        {"held still over 4 s before drawing",
         [&](auto& t) {
             // 250 ticks of stillness last about 4.17 s. The L drawn after them would count by
             // itself.
             t.hold(ModifierMask::option);
             for (int i = 0; i < 250; ++i)
                 t.tick(l.front());
             for (const Point& p : l)
                 t.tick(p);
             t.release();
         }},
        {"gestures switched off",
         [&](auto& t) {
             // The setting changes after start(), so the controller has to heed it without being
             // started again.
             t.gestures.setEnabled(false);
             t.draw(l);
         }},
        {"another modifier chosen",
         [&](auto& t) {
             // draw() goes on holding Option, which is no longer the chosen modifier.
             t.gestures.setModifier(GestureModifier::control);
             t.draw(l);
         }},
        {"letter switched off",
         [&](auto& t) {
             t.gestures.update("L", [](GestureBinding& b) { b.enabled = false; });
             t.draw(l);
         }},
        {"letter without action",
         [&](auto& t) {
             t.gestures.update("L", [](GestureBinding& b) { b.kind = GestureActionKind::none; });
             t.draw(l);
         }},
        {"a U while only L, S and V are on",
         [](auto& t) {
             // Letters that are off still compete: the U is taken for U, not for the V it
             // resembles.
             for (std::string_view letter : GestureSettings::letters) {
                 if (letter != "L" && letter != "S" && letter != "V")
                     t.gestures.update(letter, [](GestureBinding& b) { b.enabled = false; });
             }
             t.gestures.update("V",
                               [](GestureBinding& b) { b.kind = GestureActionKind::toggleTrail; });
             t.draw(letterPath("U", 200));
         }},
        {"a scribble",
         [&](auto& t) {
             Stroke scribble;
             // Swings up to 40 points to either side while climbing 3 points a step: long and slow
             // enough to count, so it has to fail on its shape.
             for (int i = 0; i < 60; ++i)
                 scribble.push_back({300.0 + 40 * std::sin(i * 1.7), 500.0 + 3 * i});
             t.draw(scribble);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps its settings changes and held flags from reaching the next
        // one.
        Rig t;
        // Nothing here suspends gestures. It is connected so that the probe can count how often
        // the keyboard is asked about.
        t.controller.setSuspension(&t.suspension);
        t.controller.start(t.state, t.gestures);
        c.run(t);
        EXPECT_TRUE(t.performed.empty());
        EXPECT_FALSE(t.state.gestureFlash());
        EXPECT_FALSE(t.state.gestureStrokeActive());
        // Asking whether the keyboard is grabbed grabs it for an instant: only for a letter
        // that acts.
        EXPECT_EQ(t.keyboard.asked, 0);
    }
}

// Behind a screen locker or a password prompt nothing is drawn or run; a stroke under way when
// the session locks is dropped even if the lock is gone by the release.
TEST_F(GestureControllerTest, NothingActsWhileSuspended) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> suspend;
        std::function<void(Rig&)> resume;
        // False: the suspension covers the whole stroke, release included. True: it lasts for one
        // tick in the middle, and the stroke ends with gestures allowed again.
        bool midStroke = false;
    };
    const Case cases[] = {
        {"session locked", [](Rig& t) { t.session.setActive(false); },
         [](Rig& t) { t.session.setActive(true); }},
        {"session locks while drawing", [](Rig& t) { t.session.setActive(false); },
         [](Rig& t) { t.session.setActive(true); }, true},
        {"password prompt frontmost", [](Rig& t) { t.activeWindow.activate("Pinentry-gtk-2"); },
         [](Rig& t) { t.activeWindow.activate("Xterm"); }},
        {"prompt comes up while drawing", [](Rig& t) { t.activeWindow.activate("Gcr-prompter"); },
         [](Rig& t) { t.activeWindow.activate("Xterm"); }, true},
        {"keyboard grabbed by another client", [](Rig& t) { t.keyboard.grabbed = true; },
         [](Rig& t) { t.keyboard.grabbed = false; }},
    };
    const Stroke l = letterPath("L", 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig t;
        t.controller.setSuspension(&t.suspension);
        t.controller.start(t.state, t.gestures);
        if (c.midStroke) {
            t.hold(ModifierMask::option);
            for (size_t i = 0; i < l.size(); ++i) {
                // The stroke is suspended for a single tick, then the same point is sampled again
                // and drawing goes on with Option still held. One poll during the suspension has
                // to be enough to drop the stroke for good.
                if (i == l.size() / 2) {
                    c.suspend(t);
                    t.tick(l[i]);
                    EXPECT_FALSE(t.state.gestureStrokeActive());
                    c.resume(t);
                }
                t.tick(l[i]);
            }
            t.release();
        } else {
            c.suspend(t);
            t.draw(l);
            c.resume(t);
        }
        EXPECT_TRUE(t.performed.empty());
        EXPECT_FALSE(t.state.gestureFlash());
        // Once it is over, letters work again.
        t.draw(l);
        // As trailToggled() wants exactly one action, this also shows that the suspended stroke
        // left none behind.
        EXPECT_TRUE(t.trailToggled());
    }
}

// The panel, a popup of ours, grabs the keyboard while it is open: that grab stops nothing.
TEST_F(GestureControllerTest, OurOwnPopupsGrabDoesNotSuspend) {
    // The same grab without the open popup stops the letter, as the case "keyboard grabbed by
    // another client" shows.
    keyboard.grabbed = true;
    ownPopupOpen = true;
    controller.setSuspension(&suspension);
    controller.start(state, gestures);
    draw(letterPath("L", 200));
    EXPECT_TRUE(trailToggled());
}

TEST_F(GestureControllerTest, ShortestAndQuickestStrokesThatCount) {
    controller.start(state, gestures);
    const Stroke shortest = letterPath("L", 41.0 / 1.8, 1.5);
    // Guards the factor 1.8: if the first built-in L changed its proportions, the test would stop
    // here and not go on with a wrong length.
    ASSERT_NEAR(pathLength(shortest), 41.0, 1e-9);
    draw(shortest);
    EXPECT_TRUE(trailToggled());

    // At step 40 the legs have 5 and 4 pieces, so 10 points take 0.167 s. draw() then keeps still
    // until 0.2 s have passed.
    const Stroke quick = letterPath("L", 200, 40);
    ASSERT_LT(double(quick.size()) * kTick, 0.2);
    draw(quick, 0.2);
    // Counts the actions, since trailToggled() is false once there are two.
    EXPECT_EQ(performed.size(), 2u);
}

TEST_F(GestureControllerTest, StrokeIsActiveOnlyPastTwelvePointsOfPath) {
    controller.start(state, gestures);
    hold(ModifierMask::option);
    tick({100, 100});
    // Taking this point would show below: the path would measure 0.8 + 6.05 + 6, about 12.85, and
    // the stroke would already be active at (112, 100).
    tick({100, 100.8});  // under a point: not taken
    tick({106, 100});
    tick({112, 100});
    EXPECT_FALSE(state.gestureStrokeActive());  // exactly 12
    tick({113, 100});
    EXPECT_TRUE(state.gestureStrokeActive());
    // A button cancels the stroke and the flag goes with it.
    pointer.snapshot.anyButtonPressed = true;
    tick({120, 100});
    EXPECT_FALSE(state.gestureStrokeActive());
    pointer.snapshot.anyButtonPressed = false;
    // These points cover 177 more, far past the 12 that make a stroke active, but Option has not
    // been released since the button cancelled the press.
    for (int i = 0; i < 60; ++i)
        tick({130.0 + 3 * i, 100});
    EXPECT_FALSE(state.gestureStrokeActive()) << "a cancelled press stays cancelled";
    release();

    draw(letterPath("L", 200));
    EXPECT_FALSE(state.gestureStrokeActive());
}

// The modifier's tap is spoiled once per stroke that gets under way, never for a tap or a
// jiggle of the pointer.
TEST_F(GestureControllerTest, OnlyAStrokeUnderWaySpoilsTheModifierTap) {
    int spoiled = 0;
    controller.setOnStrokeUnderWay([&] { ++spoiled; });
    controller.start(state, gestures);
    hold(ModifierMask::option);
    tick({100, 100});
    release();
    EXPECT_EQ(spoiled, 0) << "a tap";
    hold(ModifierMask::option);
    tick({100, 100});
    tick({106, 100});
    tick({112, 100});
    release();
    EXPECT_EQ(spoiled, 0) << "12 points of path are not a stroke yet";

    hold(ModifierMask::option);
    tick({100, 100});
    // Goes from 0 to 13 points of path in one tick. The callback has to run within that tick, not
    // at the release.
    tick({113, 100});
    EXPECT_EQ(spoiled, 1) << "while the modifier is still held";
    for (int i = 0; i < 30; ++i)
        tick({113.0 + 5 * i, 100});
    release();
    EXPECT_EQ(spoiled, 1) << "once per stroke";
    draw(letterPath("L", 200));
    EXPECT_EQ(spoiled, 2);
}

TEST_F(GestureControllerTest, TrainingCollectsThreeSamplesThenRecognisesThem) {
    controller.start(state, gestures);
    // Gives W an action beforehand, so that the only thing keeping the shape from acting is that
    // it is not recognised yet.
    gestures.update("W", [](GestureBinding& b) { b.kind = GestureActionKind::toggleTrail; });
    // A zig-zag spiral no built-in letter looks like.
    Stroke mine;
    // The radius grows from 20 to 110 over about 1.7 turns, while y gains up to 18 and drops back
    // every ten points.
    for (int i = 0; i <= 90; ++i) {
        const double a = i * 0.12;
        mine.push_back({400 + (20 + i) * std::cos(a), 400 + (20 + i) * std::sin(a) + (i % 10) * 2});
    }
    draw(mine);
    ASSERT_TRUE(performed.empty()) << "the shape must not be a letter yet";

    controller.startTraining("W");
    EXPECT_EQ(controller.trainingLetter(), "W");
    for (int sample = 1; sample <= 3; ++sample) {
        const int before = controllerChanges;
        draw(mine);
        EXPECT_GT(controllerChanges, before);
        // The first two samples stay in trainingSamples. The third moves all of them to the user's
        // strokes at once and ends the training, which is why the checks differ for it.
        if (sample < 3) {
            ASSERT_EQ(controller.trainingSamples().size(), size_t(sample));
            EXPECT_TRUE(controller.userStrokes().empty());
        }
    }
    // Samples are stored with y pointing down.
    EXPECT_FALSE(controller.trainingLetter());
    EXPECT_TRUE(controller.trainingSamples().empty());
    ASSERT_EQ(controller.userStrokes().at("W").size(), 3u);
    // The first point (420, 400) is thus kept as (420, -400).
    EXPECT_EQ(controller.userStrokes().at("W")[0].front(), (Point{mine[0].x, -mine[0].y}));
    EXPECT_EQ(handwriting.load(), controller.userStrokes());
    EXPECT_TRUE(performed.empty()) << "training strokes run nothing";
    EXPECT_FALSE(state.gestureFlash());

    // The new samples take effect at once, without a restart of the controller.
    draw(mine);
    EXPECT_TRUE(trailToggled());
    ASSERT_TRUE(state.gestureFlash());
    EXPECT_EQ(state.gestureFlash()->letter, "W");

    // Training again replaces the earlier samples; invalid strokes are not samples.
    controller.startTraining("W");
    // An L of size 10 is only 18 points long, too short to count. Training goes on and still needs
    // three samples.
    draw(letterPath("L", 10));
    EXPECT_TRUE(controller.trainingSamples().empty());
    for (int i = 0; i < 3; ++i)
        draw(letterPath("W", 200));
    // Still 3 and not 6: the new samples take the place of the old ones.
    EXPECT_EQ(controller.userStrokes().at("W").size(), 3u);

    controller.clearHandwriting("W");
    EXPECT_TRUE(controller.userStrokes().empty());
    EXPECT_TRUE(handwriting.load().empty());
}

TEST_F(GestureControllerTest, StartStopAndTheRestingTick) {
    EXPECT_FALSE(controller.isTicking());
    controller.start(state, gestures);
    AppState otherState{store};
    // The check further down that `state` has an active stroke shows that this second call did not
    // replace it.
    controller.start(otherState, gestures);  // keeps the first
    EXPECT_TRUE(controller.isRunning());

    // With the modifier up the tick rests; pressing it wakes the tick.
    controller.poll();
    EXPECT_FALSE(controller.isTicking());
    // Goes to the monitor alone, without a poll, so it is the keyboard event that decides whether
    // the tick wakes.
    modifiers.setModifierFlags(ModifierMask::shift);
    EXPECT_FALSE(controller.isTicking()) << "not the chosen modifier";
    hold(ModifierMask::option);
    EXPECT_TRUE(controller.isTicking());

    // Mid-stroke and mid-training, stop drops both.
    controller.startTraining("A");
    for (const Point& p : letterPath("L", 200))
        tick(p);
    EXPECT_TRUE(state.gestureStrokeActive());
    controller.stop();
    EXPECT_FALSE(controller.isRunning());
    EXPECT_FALSE(controller.isTicking());
    EXPECT_FALSE(state.gestureStrokeActive());
    EXPECT_FALSE(controller.trainingLetter());
    // Lets go and presses again, because a fresh press is what wakes a running controller. A
    // stopped one must not react to it.
    hold(0);
    hold(ModifierMask::option);
    EXPECT_FALSE(controller.isTicking());

    // Started again, the first stroke begins afresh and counts.
    controller.start(state, gestures);
    draw(letterPath("L", 200));
    EXPECT_TRUE(trailToggled());
    EXPECT_EQ(performed[0].state, &state);
}

// The state is destroyed in mid-stroke without a call to stop(). The controller has to notice that
// by itself at the next poll, which release() makes, and end its tick.
TEST_F(GestureControllerTest, SettingsObjectsGoneEndTheStroke) {
    auto ownedState = std::make_unique<AppState>(store);
    controller.start(*ownedState, gestures);
    hold(ModifierMask::option);
    for (const Point& p : letterPath("L", 200))
        tick(p);
    ownedState.reset();
    release();
    controller.poll();
    EXPECT_FALSE(controller.isTicking());
}

}  // namespace
}  // namespace vantaro
