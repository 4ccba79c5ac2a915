#include "gestures/gesture_recognizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vantaro {
namespace {

// A stroke is matched after turning it by at most 15 degrees either way.
constexpr double kTanMaxRotation = 0.2679491924311227;   // tan 15° = 2 − √3
constexpr double kCosMaxRotation = 0.9659258262890683;   // cos 15°
constexpr double kSinMaxRotation = 0.25881904510252074;  // sin 15°

// 25 points on an ellipse from angle `from` to `to` (degrees, both included), counter-clockwise
// on screen: the template frame's y grows downward.
Stroke arc(double cx, double cy, double rx, double ry, double from, double to) {
    Stroke points;
    points.reserve(26);
    for (int i = 0; i <= 24; ++i) {
        const double t = (from + i * (to - from) / 24) * std::numbers::pi / 180;
        points.push_back({cx + rx * std::cos(t), cy - ry * std::sin(t)});
    }
    return points;
}

Stroke arcThen(Stroke arcPoints, Point last) {
    arcPoints.push_back(last);
    return arcPoints;
}

LetterStrokes makeBuiltInStrokes() {
    // P and R share the bowl that closes at half height; D's bowl runs the full height.
    // clang-format off
    return {
        {"A", {{{0, 1}, {0.5, 0}, {1, 1}}}},
        {"B", {{{0, 0}, {0, 1}, {0.6, 1}, {0.85, 0.85}, {0.8, 0.6}, {0.15, 0.5}, {0.7, 0.4},
                {0.78, 0.18}, {0.55, 0}, {0, 0}}}},
        {"C", {arc(0.5, 0.5, 0.5, 0.5, 45, 315)}},
        {"D", {{{0, 0}, {0, 1}, {0.45, 1}, {0.85, 0.8}, {1, 0.5}, {0.85, 0.2}, {0.45, 0}, {0, 0}},
               {{0, 1}, {0, 0}, {0.45, 0}, {0.85, 0.2}, {1, 0.5}, {0.85, 0.8}, {0.45, 1}, {0, 1}}}},
        {"E", {{{0.9, 0.1}, {0.5, 0}, {0.15, 0.15}, {0.45, 0.48}, {0.1, 0.7}, {0.4, 1}, {0.9, 0.9}}}},
        {"F", {{{1, 0}, {0, 0}, {0, 1}}}},
        {"G", {arcThen(arc(0.5, 0.5, 0.5, 0.5, 45, 360), {0.55, 0.5})}},
        {"H", {{{0, 0}, {0, 1}, {0.05, 0.6}, {0.5, 0.45}, {0.95, 0.6}, {1, 1}}}},
        {"I", {{{0.5, 0}, {0.5, 1}}}},
        {"J", {{{0.8, 0}, {0.8, 0.75}, {0.6, 1}, {0.3, 1}, {0.1, 0.8}}}},
        {"K", {{{0.9, 0}, {0.05, 0.5}, {0.9, 1}},
               {{0, 0}, {0, 1}, {0, 0.55}, {0.85, 0}, {0.15, 0.5}, {0.9, 1}}}},
        {"L", {{{0, 0}, {0, 1}, {0.8, 1}}}},
        {"M", {{{0, 1}, {0, 0}, {0.5, 0.6}, {1, 0}, {1, 1}}}},
        {"N", {{{0, 1}, {0, 0}, {1, 1}, {1, 0}}}},
        {"O", {arc(0.5, 0.5, 0.45, 0.5, 90, 450)}},
        {"P", {{{0, 1}, {0, 0}, {0.55, 0}, {0.82, 0.1}, {0.85, 0.27}, {0.75, 0.42}, {0.5, 0.5},
                {0, 0.5}},
               {{0, 0}, {0, 1}, {0, 0}, {0.55, 0}, {0.82, 0.1}, {0.85, 0.27}, {0.75, 0.42},
                {0.5, 0.5}, {0, 0.5}}}},
        {"Q", {arcThen(arc(0.5, 0.45, 0.45, 0.45, 90, 450), {1, 1})}},
        {"R", {{{0, 1}, {0, 0}, {0.55, 0}, {0.82, 0.1}, {0.85, 0.27}, {0.75, 0.42}, {0.5, 0.5},
                {0, 0.5}, {0.9, 1}}}},
        {"S", {{{0.9, 0.1}, {0.5, 0}, {0.1, 0.18}, {0.2, 0.42}, {0.8, 0.58}, {0.9, 0.82}, {0.5, 1},
                {0.1, 0.9}}}},
        {"T", {{{0, 0}, {1, 0}, {0.5, 0}, {0.5, 1}},
               {{0, 0}, {1, 0}, {1, 1}}}},
        {"U", {{{0, 0}, {0, 0.7}, {0.15, 0.95}, {0.5, 1}, {0.85, 0.95}, {1, 0.7}, {1, 0}}}},
        {"V", {{{0, 0}, {0.5, 1}, {1, 0}}}},
        {"W", {{{0, 0}, {0.25, 1}, {0.5, 0.35}, {0.75, 1}, {1, 0}}}},
        {"X", {{{0, 0}, {1, 1}, {1, 0}, {0, 1}}}},
        {"Y", {{{0, 0}, {0.5, 0.5}, {1, 0}, {0.5, 0.5}, {0.5, 1}}}},
        {"Z", {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}},
    };
    // clang-format on
}

// Mean of 0.5 × position similarity and 0.5 × direction similarity after turning `s` by the
// angle θ that best aligns its positions with `t`, clamped to ±15°. With
// a = Σ s·t and b = Σ s×t over the position pairs, θ = atan2(b, a); turning by θ scores
// a cos θ + b sin θ, and the directions the same way with their own sums.
double similarity(const GestureRecognizer::Shape& s, const GestureRecognizer::Shape& t) {
    double a = 0.0;
    double b = 0.0;
    for (int k = 0; k < 2 * GestureRecognizer::kSampleCount; k += 2) {
        const double sx = s.positions[k], sy = s.positions[k + 1];
        const double tx = t.positions[k], ty = t.positions[k + 1];
        a += sx * tx + sy * ty;
        b += sx * ty - sy * tx;
    }
    double da = 0.0;
    double db = 0.0;
    for (int i = 0; i < GestureRecognizer::kSegmentCount; ++i) {
        const auto [dx, dy] = s.directions[i];
        const auto [ex, ey] = t.directions[i];
        da += dx * ex + dy * ey;
        db += dx * ey - dy * ex;
    }
    double c = 1.0;
    double sn = 0.0;
    if (a > 0 && std::abs(b) <= a * kTanMaxRotation) {
        const double r = std::sqrt(a * a + b * b);
        c = a / r;
        sn = b / r;
    } else if (a != 0 || b != 0) {
        // Beyond the limit (also a ≤ 0, where |θ| ≥ 90°); the sign of θ is that of b.
        c = kCosMaxRotation;
        sn = std::signbit(b) ? -kSinMaxRotation : kSinMaxRotation;
    }
    const double position = a * c + b * sn;
    const double direction = (da * c + db * sn) / GestureRecognizer::kSegmentCount;
    return 0.5 * direction + 0.5 * position;
}

}  // namespace

const LetterStrokes& GestureRecognizer::builtInStrokes() {
    static const LetterStrokes strokes = makeBuiltInStrokes();
    return strokes;
}

std::vector<Point> GestureRecognizer::resample(std::span<const Point> points, int count) {
    if (points.size() < 2 || count < 2) {
        return {};
    }
    double total = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) {
            return {};
        }
        if (i > 0) {
            total += distance(points[i - 1], points[i]);
        }
    }
    // An infinite total means some segment is too long to measure.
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
        const double d = distance(prev, q);
        if (d > 0 && walked + d >= interval) {
            Point next = prev + (q - prev) * ((interval - walked) / d);
            out.push_back(next);
            double rest = distance(next, q);
            while (rest > 0 && rest >= interval && out.size() < wanted) {
                next = next + (q - next) * (interval / rest);
                out.push_back(next);
                rest = distance(next, q);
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
        const double length = std::hypot(step.x, step.y);
        if (length > 0) {
            shape.directions[i] = {step.x / length, step.y / length};
        }
    }
    return shape;
}

GestureRecognizer::GestureRecognizer(const LetterStrokes& userStrokes) {
    addTemplates(builtInStrokes());
    addTemplates(userStrokes);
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

std::optional<GestureRecognizer::Match> GestureRecognizer::bestMatch(
    std::span<const Point> stroke, const std::set<std::string>& allowed) const {
    const std::optional<Shape> s = shape(stroke);
    if (!s || allowed.empty()) {
        return std::nullopt;
    }
    const Template* best = nullptr;
    double bestScore = -std::numeric_limits<double>::infinity();
    // Templates of one letter sit together, so the set is asked once per run of a letter.
    const std::string* runLetter = nullptr;
    bool runAllowed = false;
    for (const Template& t : templates_) {
        if (runLetter == nullptr || t.letter != *runLetter) {
            runLetter = &t.letter;
            runAllowed = allowed.contains(t.letter);
        }
        if (!runAllowed) {
            continue;
        }
        const double score = similarity(*s, t.shape);
        if (score > bestScore) {
            best = &t;
            bestScore = score;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    // Rounding can carry a perfect match a hair past 1.
    return Match{best->letter, std::clamp(bestScore, -1.0, 1.0)};
}

}  // namespace vantaro
