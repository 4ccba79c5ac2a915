// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "gestures/gesture_recognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <random>

namespace vantaro {
namespace {

std::set<std::string> allLetters() {
    std::set<std::string> letters;
    for (char c = 'A'; c <= 'Z'; ++c) {
        letters.insert(std::string(1, c));
    }
    return letters;
}

// Both at() calls throw for an unknown letter or index, so a missing template fails the test
// instead of reading past the table.
const Stroke& builtIn(const std::string& letter, std::size_t index = 0) {
    return GestureRecognizer::builtInStrokes().at(letter).at(index);
}

// Scales about the origin first and then shifts. Unequal factors change the shape: with 2 and 1
// the point (0.5, 1) becomes (1, 1).
Stroke transformed(const Stroke& stroke, double scaleX, double scaleY, Point offset) {
    Stroke out;
    for (const Point& p : stroke) {
        out.push_back({p.x * scaleX + offset.x, p.y * scaleY + offset.y});
    }
    return out;
}

// Turns about the origin. As y points down, a positive angle looks clockwise on screen: 90 degrees
// take (1, 0) to (0, 1), which is below.
Stroke rotated(const Stroke& stroke, double degrees) {
    const double t = degrees * std::numbers::pi / 180;
    Stroke out;
    for (const Point& p : stroke) {
        out.push_back(
            {p.x * std::cos(t) - p.y * std::sin(t), p.x * std::sin(t) + p.y * std::cos(t)});
    }
    return out;
}

Stroke reversed(const Stroke& stroke) {
    return Stroke(stroke.rbegin(), stroke.rend());
}

void expectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
}

// Every stroke fills the unit square along its longer side (an arc's points miss its top or
// side by a hair).
void expectFillsTheUnitSquare(const std::vector<Stroke>& list, const std::string& name) {
    for (const Stroke& stroke : list) {
        // The reference points into the vector's own storage, so subtracting the start of the data
        // gives the stroke's index for the message.
        SCOPED_TRACE(name + " #" + std::to_string(&stroke - list.data()));
        // The box starts inside out, so that points in the unit square shrink it to their true
        // extent. A point beyond the square still moves an edge, say `left` to -0.1, and fails the
        // checks below.
        double left = 1, top = 1, right = 0, bottom = 0;
        for (const Point& p : stroke) {
            left = std::min(left, p.x);
            top = std::min(top, p.y);
            right = std::max(right, p.x);
            bottom = std::max(bottom, p.y);
        }
        EXPECT_GE(left, 0);
        EXPECT_GE(top, 0);
        EXPECT_LE(right, 1);
        EXPECT_LE(bottom, 1);
        // G shows why the margin is needed: its arc steps by 13.125 degrees and passes the left
        // side at 176.25, which leaves its edge at about 0.001 and not at 0.
        EXPECT_NEAR(std::max(right - left, bottom - top), 1, 0.01);
    }
}

TEST(GestureRecognizerTest, BuiltInTableHasSeveralStrokesForEveryLetter) {
    const LetterStrokes& strokes = GestureRecognizer::builtInStrokes();
    ASSERT_EQ(strokes.size(), 26u);
    std::size_t total = 0;
    // Counts up with the loop. Together with the size of 26 it proves that the keys are exactly A
    // to Z, in order.
    char expected = 'A';
    for (const auto& [letter, list] : strokes) {
        EXPECT_EQ(letter, std::string(1, expected++));
        EXPECT_GE(list.size(), 2u) << letter;
        total += list.size();
        expectFillsTheUnitSquare(list, letter);
    }
    // Pins the size of the table, so that a stroke lost or added by accident shows. The 660
    // built-in templates in a later test are these 330 in both directions.
    EXPECT_EQ(total, 330u);
    const std::vector<Stroke>& lookAlikes = GestureRecognizer::builtInLookAlikes();
    EXPECT_EQ(lookAlikes.size(), 74u);
    expectFillsTheUnitSquare(lookAlikes, "look-alike");
    // The same tables on every call.
    EXPECT_EQ(&strokes, &GestureRecognizer::builtInStrokes());
    EXPECT_EQ(&lookAlikes, &GestureRecognizer::builtInLookAlikes());
}

// 25 points from `from` to `to` degrees on an ellipse, y down, as the template table's curves
// are meant to be; `then` adds a final point.
Stroke ellipse(double cx, double cy, double rx, double ry, double from, double to,
               std::optional<Point> then = std::nullopt) {
    // 25 points make 24 equal steps. From 45 to 315 degrees a step is 11.25, and point 12 lies
    // exactly at 180, the leftmost one.
    Stroke points;
    for (int i = 0; i < 25; ++i) {
        const double degrees = from + (to - from) * i / 24.0;
        const double t = degrees / 180.0 * std::numbers::pi;
        // Sine is subtracted because y points down, so 90 degrees is the top of the ellipse and
        // growing angles run counter-clockwise on screen.
        points.push_back({cx + rx * std::cos(t), cy - ry * std::sin(t)});
    }
    if (then)
        points.push_back(*then);
    return points;
}

// The built-in stroke of `letter` with `count` points (an arc's, which no other has).
const Stroke& builtInWithPoints(const std::string& letter, std::size_t count) {
    const auto& list = GestureRecognizer::builtInStrokes().at(letter);
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const Stroke& s) { return s.size() == count; });
    // A miss is reported here, and the first stroke is returned because the function must hand
    // back a reference to some stroke.
    EXPECT_NE(it, list.end()) << letter;
    return it != list.end() ? *it : list.front();
}

TEST(GestureRecognizerTest, HandDrawnStrokesHoldTheIntendedCoordinates) {
    // A second copy of every hand-drawn stroke, typed separately: a mistyped coordinate in the
    // program's table shows up here.
    const struct {
        const char* letter;
        std::size_t index;
        Stroke stroke;
    } cases[] = {
        {"A", 0, {{0, 1}, {0.5, 0}, {1, 1}}},
        {"B",
         0,
         {{0, 0},
          {0, 1},
          {0.6, 1},
          {0.85, 0.85},
          {0.8, 0.6},
          {0.15, 0.5},
          {0.7, 0.4},
          {0.78, 0.18},
          {0.55, 0},
          {0, 0}}},
        {"C", 0, ellipse(0.5, 0.5, 0.5, 0.5, 45, 315)},
        {"D",
         0,
         {{0, 0}, {0, 1}, {0.45, 1}, {0.85, 0.8}, {1, 0.5}, {0.85, 0.2}, {0.45, 0}, {0, 0}}},
        {"D",
         1,
         {{0, 1}, {0, 0}, {0.45, 0}, {0.85, 0.2}, {1, 0.5}, {0.85, 0.8}, {0.45, 1}, {0, 1}}},
        {"E",
         0,
         {{0.9, 0.1}, {0.5, 0}, {0.15, 0.15}, {0.45, 0.48}, {0.1, 0.7}, {0.4, 1}, {0.9, 0.9}}},
        {"F", 0, {{1, 0}, {0, 0}, {0, 1}}},
        {"G", 0, ellipse(0.5, 0.5, 0.5, 0.5, 45, 360, Point{0.55, 0.5})},
        {"H", 0, {{0, 0}, {0, 1}, {0.05, 0.6}, {0.5, 0.45}, {0.95, 0.6}, {1, 1}}},
        {"I", 0, {{0.5, 0}, {0.5, 1}}},
        {"J", 0, {{0.8, 0}, {0.8, 0.75}, {0.6, 1}, {0.3, 1}, {0.1, 0.8}}},
        {"K", 0, {{0.9, 0}, {0.05, 0.5}, {0.9, 1}}},
        {"K", 1, {{0, 0}, {0, 1}, {0, 0.55}, {0.85, 0}, {0.15, 0.5}, {0.9, 1}}},
        {"L", 0, {{0, 0}, {0, 1}, {0.8, 1}}},
        {"M", 0, {{0, 1}, {0, 0}, {0.5, 0.6}, {1, 0}, {1, 1}}},
        {"N", 0, {{0, 1}, {0, 0}, {1, 1}, {1, 0}}},
        {"O", 0, ellipse(0.5, 0.5, 0.45, 0.5, 90, 450)},
        {"P",
         0,
         {{0, 1},
          {0, 0},
          {0.55, 0},
          {0.82, 0.1},
          {0.85, 0.27},
          {0.75, 0.42},
          {0.5, 0.5},
          {0, 0.5}}},
        {"P",
         1,
         {{0, 0},
          {0, 1},
          {0, 0},
          {0.55, 0},
          {0.82, 0.1},
          {0.85, 0.27},
          {0.75, 0.42},
          {0.5, 0.5},
          {0, 0.5}}},
        {"Q", 0, ellipse(0.5, 0.45, 0.45, 0.45, 90, 450, Point{1, 1})},
        {"R",
         0,
         {{0, 1},
          {0, 0},
          {0.55, 0},
          {0.82, 0.1},
          {0.85, 0.27},
          {0.75, 0.42},
          {0.5, 0.5},
          {0, 0.5},
          {0.9, 1}}},
        {"S",
         0,
         {{0.9, 0.1},
          {0.5, 0},
          {0.1, 0.18},
          {0.2, 0.42},
          {0.8, 0.58},
          {0.9, 0.82},
          {0.5, 1},
          {0.1, 0.9}}},
        {"T", 0, {{0, 0}, {1, 0}, {0.5, 0}, {0.5, 1}}},
        {"T", 1, {{0, 0}, {1, 0}, {1, 1}}},
        {"U", 0, {{0, 0}, {0, 0.7}, {0.15, 0.95}, {0.5, 1}, {0.85, 0.95}, {1, 0.7}, {1, 0}}},
        {"V", 0, {{0, 0}, {0.5, 1}, {1, 0}}},
        {"W", 0, {{0, 0}, {0.25, 1}, {0.5, 0.35}, {0.75, 1}, {1, 0}}},
        {"X", 0, {{0, 0}, {1, 1}, {1, 0}, {0, 1}}},
        {"Y", 0, {{0, 0}, {0.5, 0.5}, {1, 0}, {0.5, 0.5}, {0.5, 1}}},
        {"Z", 0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.letter) + " #" + std::to_string(c.index));
        const auto& list = GestureRecognizer::builtInStrokes().at(c.letter);
        // Points are compared in order, so the same line drawn backwards or with an extra point on
        // it does not match.
        const auto near = [&](const Stroke& actual) {
            if (actual.size() != c.stroke.size())
                return false;
            for (std::size_t i = 0; i < actual.size(); ++i) {
                if (distance(actual[i], c.stroke[i]) > 1e-12)
                    return false;
            }
            return true;
        };
        // The stroke may stand anywhere in its letter's list, as `index` serves only the message.
        // Exactly one match is wanted, so a stroke entered twice fails too.
        EXPECT_EQ(std::count_if(list.begin(), list.end(), near), 1);
    }
}

TEST(GestureRecognizerTest, ArcsRunCounterClockwiseOnScreen) {
    // Half the radius-to-diagonal geometry of C: 0.5 times the cosine of 45 degrees, about 0.354.
    // The arc starts at (0.854, 0.146), top right, passes the left side and ends at bottom right.
    const double h = std::sqrt(2.0) / 4;
    const Stroke& c = builtInWithPoints("C", 25);
    expectNear(c.front(), {0.5 + h, 0.5 - h});
    expectNear(c[12], {0, 0.5});
    expectNear(c.back(), {0.5 + h, 0.5 + h});

    const Stroke& g = builtInWithPoints("G", 26);
    expectNear(g.front(), c.front());
    // The arc ends at 360 degrees, the rightmost point. The 26th point then draws the bar inwards.
    expectNear(g[24], {1, 0.5});
    expectNear(g[25], {0.55, 0.5});

    const Stroke& o = builtInWithPoints("O", 25);
    expectNear(o.front(), {0.5, 0});
    expectNear(o[12], {0.5, 1});
    expectNear(o.back(), {0.5, 0});

    // The circle of Q is centred at y 0.45 with radius 0.45, so it reaches down to 0.9 only and
    // leaves room for the tail to end at (1, 1).
    const Stroke& q = builtInWithPoints("Q", 26);
    expectNear(q.front(), {0.5, 0});
    expectNear(q[12], {0.5, 0.9});
    expectNear(q[24], {0.5, 0});
    expectNear(q[25], {1, 1});
}

TEST(GestureRecognizerTest, ResampleGivesEvenlySpacedPointsFromStartToEnd) {
    // 32 points split the line into 31 equal steps, so point i lies at i / 31.
    const auto points = GestureRecognizer::resample(Stroke{{0.5, 0}, {0.5, 1}}, 32);
    ASSERT_EQ(points.size(), 32u);
    // The first point is taken over unchanged and can be compared exactly. The others are computed
    // and may differ by rounding.
    EXPECT_EQ(points.front(), (Point{0.5, 0}));
    expectNear(points.back(), {0.5, 1});
    for (std::size_t i = 0; i < points.size(); ++i) {
        expectNear(points[i], {0.5, static_cast<double>(i) / 31});
    }

    // A spiral with far more points than are asked for, followed by a line with far fewer.
    // Rounding along the way must not make the count 31 or 33 in either case.
    Stroke dense;
    for (int i = 0; i < 2000; ++i) {
        const double t = i * 0.01;
        dense.push_back({std::cos(t) * (1 + t), std::sin(t) * (1 + t)});
    }
    EXPECT_EQ(GestureRecognizer::resample(dense, 32).size(), 32u);
    EXPECT_EQ(GestureRecognizer::resample(Stroke{{3, 4}, {-7, 9}}, 32).size(), 32u);
}

TEST(GestureRecognizerTest, StrokesWithoutLengthOrFiniteCoordinatesHaveNoShape) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double big = std::numeric_limits<double>::max();
    // The first three cases have no length to divide into steps. The rest have a coordinate or a
    // length that is not finite, and one such value would spoil every point computed from it.
    const std::vector<Stroke> cases = {
        {},
        {{1, 2}},
        {{5, 5}, {5, 5}, {5, 5}},
        {{0, 0}, {nan, 1}, {2, 2}},
        {{0, 0}, {1, inf}},
        {{-inf, 0}, {1, 1}},
        {{-big, 0}, {big, 0}},  // the length overflows
        {{0, -big}, {0, big}, {1, 1}},
    };
    for (const Stroke& stroke : cases) {
        EXPECT_TRUE(GestureRecognizer::resample(stroke, 32).empty()) << stroke.size();
        EXPECT_FALSE(GestureRecognizer::shape(stroke).has_value()) << stroke.size();
        // All letters are allowed here, so an empty result can only come from the stroke having no
        // shape.
        EXPECT_FALSE(GestureRecognizer().bestMatch(stroke, allLetters()).has_value());
    }
}

TEST(GestureRecognizerTest, StepsTooSmallToMoveFarFromTheOriginEndTheResampling) {
    // At 1e17 doubles are 16 apart, so a step of about one unit rounds to no movement.
    const Stroke stroke{{1e17, 0}, {1e17 + 32, 0}};
    // The step is 32 / 31, about 1.03, which is less than half of the spacing of 16, so adding it
    // gives the same number back. Resampling still has to come to an end and deliver its 32
    // points.
    const auto points = GestureRecognizer::resample(stroke, 32);
    EXPECT_EQ(points.size(), 32u);
    EXPECT_FALSE(GestureRecognizer().bestMatch(stroke, allLetters()).has_value());
}

TEST(GestureRecognizerTest, ShapeIsAUnitVectorWithUnitDirections) {
    // Stretched, shifted and far from the origin, so the unit length and the centring checked
    // below must come from shape() and not from the input.
    const auto shape = GestureRecognizer::shape(transformed(builtIn("W"), 300, 200, {40, -900}));
    ASSERT_TRUE(shape.has_value());
    double sumOfSquares = 0;
    double cx = 0;
    for (std::size_t i = 0; i < shape->positions.size(); ++i) {
        sumOfSquares += shape->positions[i] * shape->positions[i];
        // Positions are stored flat as x, y, x, y, so even entries are x. Their sum is zero when
        // the shape is centred on the mean of its points.
        cx += i % 2 == 0 ? shape->positions[i] : 0;
    }
    EXPECT_NEAR(sumOfSquares, 1, 1e-12);
    EXPECT_NEAR(cx, 0, 1e-12);
    for (const auto& d : shape->directions) {
        EXPECT_NEAR(std::hypot(d.dx, d.dy), 1, 1e-12);
    }
    // V forwards and backwards traces the same lines but is another template.
    const auto v = GestureRecognizer::shape(builtIn("V"));
    const auto vBack = GestureRecognizer::shape(reversed(builtIn("V")));
    ASSERT_TRUE(v && vBack);
    // Points are compared pairwise from start to end, so direction matters. This is why each
    // stroke needs a reversed template as well.
    EXPECT_NE(v->positions, vBack->positions);
}

TEST(GestureRecognizerTest, TemplatesAreBuiltInsThenTwoPerUserSample) {
    const GestureRecognizer plain;
    // Every built-in letter stroke forwards and reversed; the look-alikes are no letter's.
    ASSERT_EQ(plain.templates().size(), 660u);
    EXPECT_EQ(plain.templates().front().letter, "A");
    EXPECT_EQ(plain.templates().back().letter, "Z");

    const LetterStrokes user = {
        {"B", {{{0, 0}, {10, 40}}, {{7, 7}}, {}}},  // a one-point and an empty sample: no shape
        {"A", {{{0, 0}, {30, 5}, {2, 60}}}},
        {"é", {{{1, 1}, {4, 4}}}},
    };
    const GestureRecognizer trained(user);
    const auto& templates = trained.templates();
    // Three of the samples have a shape, and each gives two templates: 660 + 6. Had the one-point
    // and the empty sample been counted, there would be 670.
    ASSERT_EQ(templates.size(), 666u);
    // The built-in templates keep their places whether or not there are user samples, which are
    // added after them.
    for (std::size_t i = 0; i < 660; ++i) {
        EXPECT_EQ(templates[i].letter, plain.templates()[i].letter);
        EXPECT_EQ(templates[i].shape.positions, plain.templates()[i].shape.positions);
    }
    // The samples above were given with B first. The templates come out in the order of the map's
    // keys, not in the order of the list.
    const std::vector<std::string> added = {"A", "A", "B", "B", "é", "é"};
    for (std::size_t i = 0; i < added.size(); ++i) {
        EXPECT_EQ(templates[660 + i].letter, added[i]);
    }
}

TEST(GestureRecognizerTest, EveryBuiltInStrokeMatchesItselfAnywhereAtAnySize) {
    const GestureRecognizer recognizer;
    for (const auto& [letter, strokes] : GestureRecognizer::builtInStrokes()) {
        for (const Stroke& stroke : strokes) {
            // Both axes share one factor, since a stroke stretched along one axis is another shape
            // and would no longer score 1.
            const Stroke drawn = transformed(stroke, 173.25, 173.25, {-512.5, 2048});
            for (const Stroke& s : {drawn, reversed(drawn)}) {
                // No look-alike takes a letter's own stroke from it.
                for (const auto& match :
                     {recognizer.bestMatch(s, allLetters()), recognizer.bestMatch(s)}) {
                    ASSERT_TRUE(match.has_value()) << letter;
                    EXPECT_EQ(match->letter, letter);
                    EXPECT_NEAR(match->score, 1, 1e-9) << letter;
                    // An exact limit, without a margin: rounding must not lift a perfect match
                    // above 1.
                    EXPECT_LE(match->score, 1);
                }
            }
        }
    }
}

TEST(GestureRecognizerTest, LookAlikesCompeteOnlyWithEveryLetterAndNeverAct) {
    const GestureRecognizer recognizer;
    const std::set<std::string> bound = allLetters();
    for (const Stroke& stroke : GestureRecognizer::builtInLookAlikes()) {
        SCOPED_TRACE(std::to_string(&stroke - GestureRecognizer::builtInLookAlikes().data()));
        const Stroke drawn = transformed(stroke, 250, 250, {40, -700});
        for (const Stroke& s : {drawn, reversed(drawn)}) {
            const auto every = recognizer.bestMatch(s);
            ASSERT_TRUE(every.has_value());
            EXPECT_EQ(every->letter, "");
            EXPECT_NEAR(every->score, 1, 1e-9);
            // Even an almost perfect score does not make a look-alike act. It can only take the
            // match away from the letters.
            EXPECT_FALSE(GestureRecognizer::acts(every, bound));
            // Among allowed letters a look-alike takes no part: the best letter is returned.
            const auto letters = recognizer.bestMatch(s, allLetters());
            ASSERT_TRUE(letters.has_value());
            EXPECT_EQ(letters->letter.size(), 1u);
            // Strictly less: no letter comes as close to the stroke as the look-alike itself, so
            // leaving the look-alike out is what lets a letter win.
            EXPECT_LT(letters->score, every->score);
        }
    }
}

TEST(GestureRecognizerTest, ExtremeButFiniteScalesStillMatch) {
    const GestureRecognizer recognizer;
    // At 1e-300 the square of a coordinate becomes zero and at 1e290 it becomes infinite, so a
    // plain sum of squares over the raw points would lose the shape.
    for (double scale : {1e-300, 1e-150, 1e150, 1e290}) {
        const auto match =
            recognizer.bestMatch(transformed(builtIn("S"), scale, scale, {0, 0}), allLetters());
        ASSERT_TRUE(match.has_value()) << scale;
        EXPECT_EQ(match->letter, "S");
        EXPECT_NEAR(match->score, 1, 1e-9) << scale;
    }
    const auto far = recognizer.bestMatch(transformed(builtIn("M"), 1e290, 1e290, {1e300, -1e300}),
                                          allLetters());
    ASSERT_TRUE(far.has_value());
    EXPECT_EQ(far->letter, "M");
    // The margin is wider here because doubles near 1e300 are about 1.5e284 apart. Against a
    // stroke of size 1e290 that rounds each coordinate by roughly a millionth of the size.
    EXPECT_NEAR(far->score, 1, 1e-4);
}

// Strokes drawn by hand in the unit square, each taught as a sample of a label outside A-Z,
// so that a match allowed only that label meets its two templates alone.
const LetterStrokes kSingles = {
    {"a", {{{0, 1}, {0.5, 0}, {1, 1}}}},
    {"g", {ellipse(0.5, 0.5, 0.5, 0.5, 45, 360, Point{0.55, 0.5})}},
    {"i", {{{0.5, 0}, {0.5, 1}}}},
    {"l", {{{0, 0}, {0, 1}, {0.8, 1}}}},
    {"s",
     {{{0.9, 0.1},
       {0.5, 0},
       {0.1, 0.18},
       {0.2, 0.42},
       {0.8, 0.58},
       {0.9, 0.82},
       {0.5, 1},
       {0.1, 0.9}}}},
    {"u", {{{0, 0}, {0, 0.7}, {0.15, 0.95}, {0.5, 1}, {0.85, 0.95}, {1, 0.7}, {1, 0}}}},
    {"v", {{{0, 0}, {0.5, 1}, {1, 0}}}},
};

TEST(GestureRecognizerTest, TurningPastFifteenDegreesCostsTheCosineOfTheExcess) {
    const GestureRecognizer recognizer(kSingles);
    const struct {
        double degrees;
        // Turns of up to 15 degrees are free. At 30 degrees the excess is 15, whose cosine is
        // 0.9659, and at 45 it is 30, whose cosine is 0.8660.
        double score;
    } cases[] = {{5, 1}, {15, 1}, {20, 0.9962}, {30, 0.9659}, {45, 0.8660}};
    for (const char* letter : {"a", "l", "s", "g"}) {
        for (const auto& c : cases) {
            // The free turn and the cost beyond it have to be the same clockwise and
            // counter-clockwise.
            for (double sign : {1.0, -1.0}) {
                const Stroke stroke = transformed(
                    rotated(kSingles.at(letter).front(), sign * c.degrees), 90, 90, {300, 300});
                // Allowing one label leaves only its own two templates, so no built-in stroke that
                // fits the turned shape better can step in.
                const auto match = recognizer.bestMatch(stroke, {letter});
                ASSERT_TRUE(match.has_value());
                const double excess = std::max(c.degrees - 15, 0.0) * std::numbers::pi / 180;
                EXPECT_NEAR(match->score, std::cos(excess), 1e-9)
                    << letter << " " << sign * c.degrees;
                // The typed numbers check the formula above as well. 5e-5 is half a unit of their
                // last digit.
                EXPECT_NEAR(match->score, c.score, 5e-5);
            }
        }
    }
}

TEST(GestureRecognizerTest, LookalikesScoreBelowOne) {
    const GestureRecognizer recognizer(kSingles);
    const auto single = [](const char* label) { return kSingles.at(label).front(); };
    const struct {
        Stroke stroke;
        std::set<std::string> allowed;
        std::string letter;
        double score;
    } cases[] = {
        {transformed(single("a"), 2, 1, {0, 0}), {"a"}, "a", 0.9495},
        {single("l"), {"i"}, "i", 0.7478},
        {single("u"), {"v"}, "v", 0.906},
    };
    for (const auto& c : cases) {
        const auto match = recognizer.bestMatch(c.stroke, c.allowed);
        ASSERT_TRUE(match.has_value()) << c.letter;
        EXPECT_EQ(match->letter, c.letter);
        EXPECT_NEAR(match->score, c.score, 5e-4) << c.letter;
    }
    // A half-height bowl is P, a full-height bowl D.
    EXPECT_EQ(recognizer.bestMatch(builtIn("P"), {"D", "P"})->letter, "P");
    EXPECT_EQ(recognizer.bestMatch(builtIn("D"), {"D", "P"})->letter, "D");
}

TEST(GestureRecognizerTest, NothingIsReturnedWithoutAnAllowedTemplate) {
    const GestureRecognizer recognizer;
    EXPECT_FALSE(recognizer.bestMatch(builtIn("A"), {}).has_value());
    // Labels are compared as whole strings with regard to case, so "a" does not stand for "A", nor
    // "AB" for either of its letters.
    EXPECT_FALSE(recognizer.bestMatch(builtIn("A"), {"a", "AB", ""}).has_value());
    // A user letter outside A–Z is matched only when allowed.
    const GestureRecognizer trained({{"é", {builtIn("A")}}});
    EXPECT_EQ(trained.bestMatch(builtIn("A"), {"é"})->letter, "é");
    EXPECT_EQ(trained.bestMatch(builtIn("A"), allLetters())->letter, "A");
}

TEST(GestureRecognizerTest, WithoutAllowedLettersEveryTemplateCompetes) {
    const GestureRecognizer trained({{"é", {builtIn("A")}}, {"L", {{{0, 0}, {3, 9}, {5, 2}}}}});
    // Look-alikes take part only when no set is given. These strokes are all taught or built-in
    // ones, which fit their own template perfectly, so the two calls have to agree.
    for (const Stroke& stroke : {builtIn("U"), builtIn("A"), Stroke{{0, 0}, {3, 9}, {5, 2}}}) {
        std::set<std::string> every = allLetters();
        every.insert("é");
        const auto all = trained.bestMatch(stroke);
        const auto expected = trained.bestMatch(stroke, every);
        ASSERT_TRUE(all && expected);
        // For the stroke of A, the labels "A" and "é" tie. Both calls must settle the tie in the
        // same way.
        EXPECT_EQ(all->letter, expected->letter);
        EXPECT_EQ(all->score, expected->score);
    }
    EXPECT_FALSE(trained.bestMatch(Stroke{{1, 1}}).has_value());
}

TEST(GestureRecognizerTest, OnlyABoundLetterAtTheAcceptanceScoreActs) {
    const double at = GestureRecognizer::kAcceptanceScore;
    // The largest double under the limit. Together with `at` it shows that the limit itself is
    // accepted and nothing below it is.
    const double below = std::nextafter(at, 0.0);
    const struct {
        std::optional<GestureRecognizer::Match> match;
        std::set<std::string> bound;
        bool acts;
    } cases[] = {
        {GestureRecognizer::Match{"V", at}, {"V", "L"}, true},
        {GestureRecognizer::Match{"V", 1.0}, {"V"}, true},
        {GestureRecognizer::Match{"V", below}, {"V"}, false},
        {GestureRecognizer::Match{"U", 1.0}, {"V"}, false},  // looks more like an unbound U
        {GestureRecognizer::Match{"V", 1.0}, {}, false},
        {std::nullopt, {"V"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.match ? c.match->letter + " " + std::to_string(c.match->score) : "none");
        EXPECT_EQ(GestureRecognizer::acts(c.match, c.bound), c.acts);
    }
}

TEST(GestureRecognizerTest, UserSamplesCompeteWithTheBuiltIns) {
    // A sample of a hooked stroke taught as "L" beats the built-in J it resembles.
    const Stroke hook{{0, 0}, {0, 80}, {-10, 100}, {-40, 100}};
    // Without this check the test would prove nothing: the hook must not be an L until it has been
    // taught as one.
    EXPECT_NE(GestureRecognizer().bestMatch(hook, allLetters())->letter, "L");
    const GestureRecognizer trained({{"L", {hook}}});
    // Drawn three times as large and elsewhere, so the sample is matched by shape and not by its
    // coordinates.
    const auto match = trained.bestMatch(transformed(hook, 3, 3, {100, 100}), allLetters());
    EXPECT_EQ(match->letter, "L");
    EXPECT_NEAR(match->score, 1, 1e-9);
}

// The score of one template, computed step by step with the rotation angle itself.
double referenceScore(const GestureRecognizer::Shape& s, const GestureRecognizer::Shape& t) {
    // With the points as pairs, `a` is the sum of their dot products and `b` of their cross
    // products. Turning s by an angle t gives the dot product a cos t + b sin t, which is greatest
    // at atan2(b, a).
    double a = 0, b = 0;
    for (int k = 0; k < 64; k += 2) {
        a += s.positions[k] * t.positions[k] + s.positions[k + 1] * t.positions[k + 1];
        b += s.positions[k] * t.positions[k + 1] - s.positions[k + 1] * t.positions[k];
    }
    // The turn is limited to 15 degrees either way. For a copy turned by 30 degrees the best angle
    // is 30, only 15 are applied, and the position part is left at the cosine of 15, about 0.9659.
    const double theta =
        std::clamp(std::atan2(b, a), -std::numbers::pi / 12, std::numbers::pi / 12);
    const double position = a * std::cos(theta) + b * std::sin(theta);
    double direction = 0;
    // 32 points have 31 steps between them. Their directions are turned by the angle found from
    // the positions, not by a best angle of their own.
    for (int i = 0; i < 31; ++i) {
        const auto [dx, dy] = s.directions[i];
        const auto [ex, ey] = t.directions[i];
        direction += (dx * std::cos(theta) - dy * std::sin(theta)) * ex +
                     (dx * std::sin(theta) + dy * std::cos(theta)) * ey;
    }
    // Mean direction and position count half each, so an identical stroke gets 0.5 + 0.5 = 1.
    return 0.5 * (direction / 31) + 0.5 * position;
}

TEST(GestureRecognizerTest, BestMatchIsTheHighestScoringAllowedTemplate) {
    // The fixed seed makes the shaky strokes repeatable, so a failure can be reproduced.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> jitter(-0.08, 0.08);
    // Gives K templates from both sources, built-in and taught, so the search has to cover both
    // parts of the list.
    const GestureRecognizer recognizer({{"K", {{{0, 0}, {3, 9}, {5, 2}}}}});
    // All letters, a group of round ones that resemble each other, and a single letter that most
    // of the strokes do not look like.
    const std::vector<std::set<std::string>> allowedSets = {
        allLetters(), {"O", "Q", "C", "G"}, {"K"}};
    for (const auto& [letter, strokes] : GestureRecognizer::builtInStrokes()) {
        // A shaky, turned copy of every built-in letter.
        Stroke stroke;
        for (const Point& p : GestureRecognizer::resample(strokes.front(), 40)) {
            stroke.push_back({p.x + jitter(random), p.y + jitter(random)});
        }
        // The jitter is at most 0.08, so the turn reaches up to 24 degrees either way and can go
        // beyond the free 15.
        stroke = rotated(stroke, jitter(random) * 300);
        const auto s = GestureRecognizer::shape(stroke);
        ASSERT_TRUE(s.has_value());
        for (const auto& allowed : allowedSets) {
            std::string bestLetter;
            // Lower than any possible score, so the first allowed template replaces it even when
            // it fits badly.
            double bestScore = -2;
            for (const auto& t : recognizer.templates()) {
                const double score = referenceScore(*s, t.shape);
                // A later template has to be strictly better, so of equal ones the first wins.
                if (allowed.contains(t.letter) && score > bestScore) {
                    bestLetter = t.letter;
                    bestScore = score;
                }
            }
            const auto match = recognizer.bestMatch(stroke, allowed);
            ASSERT_TRUE(match.has_value());
            EXPECT_EQ(match->letter, bestLetter) << letter;
            EXPECT_NEAR(match->score, bestScore, 1e-12) << letter;
        }
    }
}

TEST(GestureRecognizerTest, ScoresStayWithinMinusOneAndOne) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-500, 500);
    // At least two points, because a single one has no shape and would give no match.
    std::uniform_int_distribution<int> length(2, 60);
    const GestureRecognizer recognizer;
    for (int i = 0; i < 100; ++i) {
        Stroke stroke;
        const int n = length(random);
        for (int k = 0; k < n; ++k) {
            stroke.push_back({coordinate(random), coordinate(random)});
        }
        // One letter at a time, so that poor scores are returned too.
        for (const std::string& letter : allLetters()) {
            const auto match = recognizer.bestMatch(stroke, {letter});
            // An allowed letter is returned however poor its score. Turning down weak matches is
            // left to acts().
            ASSERT_TRUE(match.has_value());
            // The score is the mean of two parts, and each of them lies between -1 and 1.
            EXPECT_GE(match->score, -1);
            EXPECT_LE(match->score, 1);
        }
    }
}

}  // namespace
}  // namespace vantaro
