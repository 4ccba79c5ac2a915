// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "gestures/gesture_recognizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "gestures/built_in_letter_strokes.h"

namespace vantaro {
namespace {

// A stroke is matched after turning it by at most 15 degrees either way.
constexpr double kTanMaxRotation = 0.2679491924311227;   // tan 15° = 2 − √3
constexpr double kCosMaxRotation = 0.9659258262890683;   // cos 15°
constexpr double kSinMaxRotation = 0.25881904510252074;  // sin 15°
// Half the largest direction similarity, 1, with room for rounding.
constexpr double kDirectionShareCeiling = 0.5 + 1e-9;

// Length of (dx, dy): the plain formula where its square can neither overflow nor underflow,
// the slower careful one elsewhere.
double length(double dx, double dy) {
    const double squared = dx * dx + dy * dy;
    if (squared > 1e-290 && squared < 1e290) {
        return std::sqrt(squared);
    }
    return std::hypot(dx, dy);
}

double segmentLength(Point from, Point to) {
    return length(to.x - from.x, to.y - from.y);
}

// `shape` with every point and direction turned by 90°, (x, y) to (−y, x).
GestureRecognizer::Shape turnedQuarter(const GestureRecognizer::Shape& shape) {
    GestureRecognizer::Shape turned;
    for (int k = 0; k < 2 * GestureRecognizer::kSampleCount; k += 2) {
        turned.positions[k] = -shape.positions[k + 1];
        turned.positions[k + 1] = shape.positions[k];
    }
    for (int i = 0; i < GestureRecognizer::kSegmentCount; ++i) {
        turned.directions[i] = {-shape.directions[i].dy, shape.directions[i].dx};
    }
    return turned;
}

// Two doubles held in one SIMD register (a GCC and Clang extension); products and sums work
// lane by lane, which keeps every sum in plain left-to-right order per coordinate.
using DoublePair = double __attribute__((vector_size(16)));

DoublePair loadPair(const void* twoDoubles) {
    DoublePair pair;
    std::memcpy(&pair, twoDoubles, sizeof pair);
    return pair;
}

// The stroke `s` turned by the angle θ that best aligns its positions with a template `t`,
// clamped to ±15°, and the position similarity it gives. With a = Σ s·t and b = Σ s×t over
// the position pairs, θ = atan2(b, a), and turning by θ scores a cos θ + b sin θ. s×t is
// `turned`·t, so both sums are plain dot products of coordinate pairs.
struct Alignment {
    double cos = 1.0;
    double sin = 0.0;
    double position = 0.0;
};

Alignment align(const GestureRecognizer::Shape& s, const GestureRecognizer::Shape& turned,
                const GestureRecognizer::Shape& t) {
    DoublePair pa = {0.0, 0.0}, pb = {0.0, 0.0};
#pragma GCC unroll 4
    for (int k = 0; k < 2 * GestureRecognizer::kSampleCount; k += 2) {
        const DoublePair tp = loadPair(&t.positions[k]);
        pa += loadPair(&s.positions[k]) * tp;
        pb += loadPair(&turned.positions[k]) * tp;
    }
    const double a = pa[0] + pa[1], b = pb[0] + pb[1];
    Alignment alignment;
    if (a > 0 && std::abs(b) <= a * kTanMaxRotation) {
        const double r = std::sqrt(a * a + b * b);
        alignment.cos = a / r;
        alignment.sin = b / r;
    } else if (a != 0 || b != 0) {
        // Beyond the limit (also a ≤ 0, where |θ| ≥ 90°); the sign of θ is that of b.
        alignment.cos = kCosMaxRotation;
        alignment.sin = std::signbit(b) ? -kSinMaxRotation : kSinMaxRotation;
    }
    alignment.position = a * alignment.cos + b * alignment.sin;
    return alignment;
}

// Mean agreement of the segment directions of `s`, turned as `alignment` says, with those of
// `t`; at most 1.
double directionSimilarity(const GestureRecognizer::Shape& s,
                           const GestureRecognizer::Shape& turned,
                           const GestureRecognizer::Shape& t, const Alignment& alignment) {
    DoublePair pda = {0.0, 0.0}, pdb = {0.0, 0.0};
#pragma GCC unroll 4
    for (int i = 0; i < GestureRecognizer::kSegmentCount; ++i) {
        const DoublePair td = loadPair(&t.directions[i]);
        pda += loadPair(&s.directions[i]) * td;
        pdb += loadPair(&turned.directions[i]) * td;
    }
    const double da = pda[0] + pda[1], db = pdb[0] + pdb[1];
    return (da * alignment.cos + db * alignment.sin) / GestureRecognizer::kSegmentCount;
}

// Whether the template `t` scores above `bestScore` against the stroke `s`; if so, its score
// becomes `bestScore`.
bool beats(const GestureRecognizer::Shape& s, const GestureRecognizer::Shape& turned,
           const GestureRecognizer::Shape& t, double& bestScore) {
    const Alignment alignment = align(s, turned, t);
    // The direction similarity adds at most 0.5 (a hair more with rounding): a template whose
    // positions cannot carry it past the best so far is passed over.
    if (0.5 * alignment.position + kDirectionShareCeiling <= bestScore) {
        return false;
    }
    const double score =
        0.5 * directionSimilarity(s, turned, t, alignment) + 0.5 * alignment.position;
    if (score <= bestScore) {
        return false;
    }
    bestScore = score;
    return true;
}

}  // namespace

const LetterStrokes& GestureRecognizer::builtInStrokes() {
    static const LetterStrokes strokes = makeBuiltInLetterStrokes();
    return strokes;
}

const std::vector<Stroke>& GestureRecognizer::builtInLookAlikes() {
    static const std::vector<Stroke> strokes = makeBuiltInLookAlikeStrokes();
    return strokes;
}

std::vector<Point> GestureRecognizer::resample(std::span<const Point> points, int count) {
    if (points.size() < 2 || count < 2) {
        return {};
    }
    double total = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        total += segmentLength(points[i - 1], points[i]);
    }
    // Every point starts or ends a segment, so a coordinate that is infinite or NaN makes the
    // total so too, as does a segment too long to measure.
    if (!(total > 0) || !std::isfinite(total)) {
        return {};
    }
    const double interval = total / (count - 1);
    const auto wanted = static_cast<std::size_t>(count);

    std::vector<Point> out;
    out.reserve(wanted);
    out.push_back(points.front());
    Point prev = points.front();
    double walked = 0.0;  // along the path since the last emitted point
    // Emission stops at `wanted` points: far from the origin a step may round to no movement,
    // and the surplus would be dropped anyway.
    for (std::size_t i = 1; i < points.size() && out.size() < wanted; ++i) {
        const Point q = points[i];
        const double d = segmentLength(prev, q);
        if (d > 0 && walked + d >= interval) {
            Point next = prev + (q - prev) * ((interval - walked) / d);
            out.push_back(next);
            double rest = segmentLength(next, q);
            while (rest > 0 && rest >= interval && out.size() < wanted) {
                next = next + (q - next) * (interval / rest);
                out.push_back(next);
                rest = segmentLength(next, q);
            }
            walked = rest;
        } else {
            walked += d;
        }
        prev = q;
    }
    out.resize(wanted, points.back());
    return out;
}

std::optional<GestureRecognizer::Shape> GestureRecognizer::shape(std::span<const Point> points) {
    const std::vector<Point> p = resample(points, kSampleCount);
    if (p.size() != kSampleCount) {
        return std::nullopt;
    }
    // Scaling each term by 1/32 (exact) keeps the sums finite for any finite coordinates.
    double cx = 0.0;
    double cy = 0.0;
    for (const Point& q : p) {
        cx += q.x * 0.03125;
        cy += q.y * 0.03125;
    }
    Shape shape;
    double largest = 0.0;
    for (int i = 0; i < kSampleCount; ++i) {
        shape.positions[2 * i] = p[i].x - cx;
        shape.positions[2 * i + 1] = p[i].y - cy;
        largest = std::max({largest, std::abs(p[i].x - cx), std::abs(p[i].y - cy)});
    }
    if (!(largest > 0) || !std::isfinite(largest)) {
        return std::nullopt;
    }
    // Dividing by the largest component first keeps the sum of squares from overflowing or
    // underflowing; the unit vector is the same.
    double sumOfSquares = 0.0;
    for (double& v : shape.positions) {
        v /= largest;
        sumOfSquares += v * v;
    }
    const double norm = std::sqrt(sumOfSquares);
    for (double& v : shape.positions) {
        v /= norm;
    }
    for (int i = 0; i < kSegmentCount; ++i) {
        const Point step = p[i + 1] - p[i];
        const double stepLength = length(step.x, step.y);
        if (stepLength > 0) {
            shape.directions[i] = {step.x / stepLength, step.y / stepLength};
        }
    }
    return shape;
}

GestureRecognizer::GestureRecognizer(const LetterStrokes& userStrokes) {
    addTemplates(builtInStrokes());
    addTemplates(userStrokes);
    for (std::size_t i = 0; i < templates_.size(); ++i) {
        if (runs_.empty() || templates_[i].letter != templates_[runs_.back().begin].letter) {
            runs_.push_back({i, i, letterIndex(templates_[i].letter)});
        }
        runs_.back().end = i + 1;
        letters_.insert(templates_[i].letter);
    }
    for (const Stroke& stroke : builtInLookAlikes()) {
        for (const Stroke& drawn : {stroke, Stroke(stroke.rbegin(), stroke.rend())}) {
            if (auto s = shape(drawn)) {
                lookAlikes_.push_back(*s);
            }
        }
    }
}

int GestureRecognizer::letterIndex(const std::string& letter) {
    return letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z' ? letter[0] - 'A' : -1;
}

void GestureRecognizer::addTemplates(const LetterStrokes& strokes) {
    for (const auto& [letter, letterStrokes] : strokes) {
        for (const Stroke& stroke : letterStrokes) {
            if (auto forwards = shape(stroke)) {
                templates_.push_back({letter, *forwards});
            }
            const Stroke reversed(stroke.rbegin(), stroke.rend());
            if (auto backwards = shape(reversed)) {
                templates_.push_back({letter, *backwards});
            }
        }
    }
}

std::optional<GestureRecognizer::Match> GestureRecognizer::bestLetter(
    const Shape& s, const Shape& turned, const std::set<std::string>& allowed) const {
    std::uint32_t allowedLetters = 0;  // bit i: letter 'A' + i
    for (const std::string& letter : allowed) {
        if (const int i = letterIndex(letter); i >= 0) {
            allowedLetters |= 1u << i;
        }
    }
    const Template* best = nullptr;
    double bestScore = -std::numeric_limits<double>::infinity();
    for (const LetterRun& run : runs_) {
        const bool runAllowed = run.letterIndex >= 0
                                    ? (allowedLetters >> run.letterIndex & 1u) != 0
                                    : allowed.contains(templates_[run.begin].letter);
        if (!runAllowed) {
            continue;
        }
        for (std::size_t i = run.begin; i < run.end; ++i) {
            if (beats(s, turned, templates_[i].shape, bestScore)) {
                best = &templates_[i];
            }
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    return Match{best->letter, bestScore};
}

std::optional<GestureRecognizer::Match> GestureRecognizer::bestMatch(
    std::span<const Point> stroke, const std::set<std::string>& allowed) const {
    const std::optional<Shape> s = shape(stroke);
    if (!s || allowed.empty()) {
        return std::nullopt;
    }
    std::optional<Match> match = bestLetter(*s, turnedQuarter(*s), allowed);
    if (match) {
        // Rounding can carry a perfect match a hair past 1.
        match->score = std::clamp(match->score, -1.0, 1.0);
    }
    return match;
}

std::optional<GestureRecognizer::Match> GestureRecognizer::bestMatch(
    std::span<const Point> stroke) const {
    const std::optional<Shape> s = shape(stroke);
    if (!s) {
        return std::nullopt;
    }
    const Shape turned = turnedQuarter(*s);
    std::optional<Match> match = bestLetter(*s, turned, letters_);
    double bestScore = match ? match->score : -std::numeric_limits<double>::infinity();
    for (const Shape& lookAlike : lookAlikes_) {
        if (beats(*s, turned, lookAlike, bestScore)) {
            match = Match{std::string(), bestScore};
        }
    }
    if (match) {
        match->score = std::clamp(match->score, -1.0, 1.0);
    }
    return match;
}

bool GestureRecognizer::acts(const std::optional<Match>& match,
                             const std::set<std::string>& bound) {
    return match && match->score >= kAcceptanceScore && bound.contains(match->letter);
}

}  // namespace vantaro
