// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "common/point.h"

namespace vantaro {

// One continuous movement, points in drawing order, y growing downward.
using Stroke = std::vector<Point>;
// Letter ("A" to "Z") to its alternative strokes, in order.
using LetterStrokes = std::map<std::string, std::vector<Stroke>>;

// Matches one drawn stroke against single-stroke letter templates: the built-in strokes plus
// the user's handwriting samples, each forwards and reversed. When every letter competes, the
// built-in look-alikes (strokes that are no capital, such as a lower-case e or a 7) compete too.
// Immutable once built; rebuild it when the samples change.
class GestureRecognizer {
public:
    static constexpr int kSampleCount = 32;  // points every stroke is resampled to
    static constexpr int kSegmentCount = kSampleCount - 1;
    // The lowest score the program acts on; the recogniser itself only ranks.
    static constexpr double kAcceptanceScore = 0.86;

    struct Vector {
        double dx = 0.0;
        double dy = 0.0;
    };

    // A stroke with size and position removed: the resampled points centred on their centroid
    // and scaled to unit length as one 64-vector (x0, y0, x1, y1, ...), and the unit direction
    // of every segment between consecutive points ((0, 0) for a zero-length segment).
    struct Shape {
        std::array<double, 2 * kSampleCount> positions{};
        std::array<Vector, kSegmentCount> directions{};
    };

    struct Template {
        std::string letter;
        Shape shape;
    };

    struct Match {
        std::string letter;  // empty when a look-alike, no capital, scores best
        double score = 0.0;  // -1 to 1
    };

    // The built-in strokes in the unit square (x right, y down), several per letter, the way
    // most people write it first. Built on first use, safe to reach from several threads at
    // once.
    static const LetterStrokes& builtInStrokes();
    // Built-in strokes that are no capital, in the same square, built on first use likewise.
    static const std::vector<Stroke>& builtInLookAlikes();

    // `count` points evenly spaced along the path; empty when the stroke has fewer than two
    // points, no length, or coordinates that are not finite or too large to measure.
    static std::vector<Point> resample(std::span<const Point> points, int count);
    static std::optional<Shape> shape(std::span<const Point> points);

    // Templates of the built-in strokes first, then of `userStrokes`; letters alphabetical.
    explicit GestureRecognizer(const LetterStrokes& userStrokes = {});

    const std::vector<Template>& templates() const { return templates_; }

    // The letter of the best-scoring template among those whose letter is in `allowed`;
    // nothing when the stroke has no shape or no template is allowed. Ties go to the earlier
    // template.
    std::optional<Match> bestMatch(std::span<const Point> stroke,
                                   const std::set<std::string>& allowed) const;
    // The best-scoring template among all of them: every letter competes, and so do the
    // look-alikes, which come after every letter template. A look-alike that wins gives a
    // match without a letter, which never acts.
    std::optional<Match> bestMatch(std::span<const Point> stroke) const;

    // Whether the program runs the action of `match`: a letter in `bound` that scores at least
    // the acceptance score. A stroke that looks most like an unbound letter does nothing.
    static bool acts(const std::optional<Match>& match, const std::set<std::string>& bound);

private:
    // Consecutive templates of one letter, so that `allowed` is asked once per letter.
    struct LetterRun {
        std::size_t begin = 0;
        std::size_t end = 0;
        int letterIndex = -1;
    };

    // 0 for "A" to 25 for "Z"; -1 for any other letter.
    static int letterIndex(const std::string& letter);
    void addTemplates(const LetterStrokes& strokes);
    // The best allowed letter template for the shape `s` (`turned` a quarter turn), score not
    // yet clamped.
    std::optional<Match> bestLetter(const Shape& s, const Shape& turned,
                                    const std::set<std::string>& allowed) const;

    std::vector<Template> templates_;
    std::vector<Shape> lookAlikes_;  // forwards and reversed
    std::vector<LetterRun> runs_;
    std::set<std::string> letters_;  // of all templates
};

}  // namespace vantaro
