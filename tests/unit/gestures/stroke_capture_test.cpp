// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "gestures/stroke_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/modifier_mask.h"

namespace vantaro {
namespace {

using Kind = PointerReport::Kind;
constexpr std::uint64_t kAlt = ModifierMask::option;
constexpr std::uint64_t kShift = ModifierMask::shift;

// Steps of a scripted session: motion along x, a button, or a modifier key's own report.
struct Step {
    // The defaults suit reports that carry no motion. Every step's y is fixed at 100 when run()
    // builds the report, so distances between steps are differences in x alone.
    Kind kind;
    double x = 0;
    std::uint64_t modifiers = 0;
    bool button = false;
    double time = 0;
};
Step move(double x, std::uint64_t modifiers, double time, bool button = false) {
    return {Kind::motion, x, modifiers, button, time};
}
// The mask is what the report claims, which may still hold the key just released. Position and
// time are zero, so a stroke ended this way must not take its last sample from this report.
Step modifierKey(std::uint64_t reported) {
    return {Kind::modifiers, 0, reported, false, 0};
}
// The mask is empty even when Alt is held in the session. The button case expects no finished
// stroke, so the kind of report has to count before the missing modifier does.
Step buttonDown() {
    return {Kind::buttons, 0, 0, true, 0};
}

struct Outcome {
    int spoils = 0;
    std::vector<std::size_t> finishedSizes;  // samples of each finished stroke
};

// The capture comes in by reference and keeps its state, so a test can feed one session in several
// calls. Outcomes are counted afresh for each call.
Outcome run(StrokeCapture& capture, const std::vector<Step>& steps) {
    Outcome outcome;
    for (const Step& s : steps) {
        const StrokeCapture::Update u =
            capture.report({s.kind, {s.x, 100}, s.modifiers, s.button, s.time});
        // The flag adds 0 or 1 per report, so a total of 1 also shows that the later motions of
        // the same stroke did not raise it again.
        outcome.spoils += u.spoilModifierTap;
        if (u.finished)
            outcome.finishedSizes.push_back(u.finished->size());
    }
    return outcome;
}

// Alt held, the pointer moving 10 points every 20 ms from x = 0, for `n` moves after the first.
std::vector<Step> altStroke(int n, std::uint64_t modifiers = kAlt) {
    std::vector<Step> steps;
    // The bound is inclusive: n = 6 gives seven motions, x from 0 to 60 and times from 1 to 1.12,
    // hence the finished size of 7 in the cases below.
    for (int i = 0; i <= n; ++i)
        steps.push_back(move(10.0 * i, modifiers, 1 + 0.02 * i));
    return steps;
}

// The left side is taken by value and extended, so chained sessions join in reading order and
// leave their operands unchanged.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(StrokeCaptureTest, StrokesFollowTheRulesOfTheSampledGestures) {
    struct Case {
        std::string what;
        std::vector<Step> steps;
        int spoils;
        std::vector<std::size_t> finished;
    };
    // A cancelled stroke still counts one spoil, because it was under way before the cancel.
    // Motions with Alt held after the cancel must neither spoil again nor finish anything. In the
    // duration case the stroke starts at 1 and the last motion comes at 5.1, 4.1 seconds later.
    const std::vector<Case> cases = {
        {"KWin 5.27 reports Alt still held when Alt is released: the stroke ends all the same",
         altStroke(6) + std::vector{modifierKey(kAlt)},
         1,
         {7}},
        {"a modifier report that says nothing is held ends it too",
         altStroke(6) + std::vector{modifierKey(0)},
         1,
         {7}},
        {"motion without the modifier ends it", altStroke(6) + std::vector{move(70, 0, 2)}, 1, {7}},
        {"a stroke that never got under way is a lone tap, left alone",
         altStroke(1) + std::vector{modifierKey(kAlt)},
         0,
         {}},
        {"another modifier joining cancels it until Alt is let go",
         altStroke(3) + std::vector{move(40, kAlt | kShift, 1.1), move(50, kAlt, 1.12),
                                    move(90, kAlt, 1.14), modifierKey(kAlt)},
         1,
         {}},
        {"a button cancels it",
         altStroke(3) + std::vector{buttonDown()} + altStroke(3) + std::vector{modifierKey(kAlt)},
         1,
         {}},
        {"motion with a button down cancels it",
         altStroke(3) + std::vector{move(40, kAlt, 1.1, true), modifierKey(kAlt)},
         1,
         {}},
        {"a stroke past the longest duration is cancelled",
         altStroke(3) + std::vector{move(40, kAlt, 5.1), modifierKey(kAlt)},
         1,
         {}},
        {"another modifier alone draws no stroke",
         altStroke(6, ModifierMask::control) + std::vector{modifierKey(0)},
         0,
         {}},
        {"moves under a point add no sample",
         altStroke(6) +
             std::vector{move(60.4, kAlt, 1.2), move(60.8, kAlt, 1.21), modifierKey(kAlt)},
         1,
         {7}},
        {"after an end the next stroke starts afresh",
         altStroke(6) + std::vector{modifierKey(kAlt)} + altStroke(4) +
             std::vector{modifierKey(kAlt)},
         2,
         {7, 5}},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a cancelled or unfinished stroke from leaking into the
        // next.
        StrokeCapture capture;
        capture.setGestureModifier(kAlt);
        const Outcome outcome = run(capture, c.steps);
        EXPECT_EQ(outcome.spoils, c.spoils) << c.what;
        EXPECT_EQ(outcome.finishedSizes, c.finished) << c.what;
    }
}

TEST(StrokeCaptureTest, TheSamplesAreTheMotionsPositionsAndTimes) {
    StrokeCapture capture;
    capture.setGestureModifier(kAlt);
    run(capture, altStroke(2));
    // Two moves, 20 points in all, are enough, while the single 10-point move in the table above
    // still counts as a lone tap.
    EXPECT_TRUE(capture.isUnderWay());
    // The release has its own position and a time of 9, and neither may reach the samples: the
    // last one stays the motion at x = 20, time 1 + 0.02 * 2 = 1.04.
    const StrokeCapture::Update u = capture.report({Kind::modifiers, {}, kAlt, false, 9});
    ASSERT_TRUE(u.finished);
    ASSERT_EQ(u.finished->size(), 3u);
    EXPECT_EQ(u.finished->back().position, (Point{20, 100}));
    EXPECT_DOUBLE_EQ(u.finished->back().time, 1.04);
    EXPECT_FALSE(capture.isUnderWay());
}

TEST(StrokeCaptureTest, NothingIsCapturedWithoutAModifierAfterACancelOrAChangeOfModifier) {
    StrokeCapture off;
    EXPECT_EQ(run(off, altStroke(6) + std::vector{modifierKey(kAlt)}).spoils, 0);

    StrokeCapture locked;
    locked.setGestureModifier(kAlt);
    run(locked, altStroke(6));
    locked.cancel();
    // Alt was never let go after the cancel, so these motions belong to the cancelled hold and
    // start no new stroke.
    EXPECT_TRUE(run(locked, altStroke(6) + std::vector{modifierKey(kAlt)}).finishedSizes.empty());

    StrokeCapture changed;
    changed.setGestureModifier(kAlt);
    run(changed, altStroke(6));
    // Changing the modifier in mid-stroke drops the seven samples gathered so far, so the Alt
    // report that follows has nothing to finish.
    changed.setGestureModifier(ModifierMask::command);
    EXPECT_TRUE(run(changed, std::vector{modifierKey(kAlt)}).finishedSizes.empty());
}

TEST(StrokeCaptureTest, ReportsWithPositionsOrTimesThatAreNoNumbersAreIgnored) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    StrokeCapture capture;
    capture.setGestureModifier(kAlt);
    run(capture, altStroke(6));
    for (const Point p : {Point{nan, 0}, Point{0, inf}})
        capture.report({Kind::motion, p, kAlt, false, 2});
    // The position is valid and far from the last sample, so only the time can keep this motion
    // from becoming an eighth sample.
    capture.report({Kind::motion, {500, 0}, kAlt, false, nan});
    const StrokeCapture::Update u = capture.report({Kind::modifiers, {}, kAlt, false, 0});
    ASSERT_TRUE(u.finished);
    // Seven samples show that the bad reports were skipped without cancelling the stroke.
    EXPECT_EQ(u.finished->size(), 7u);
}

}  // namespace
}  // namespace vantaro
