// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// Feeds arbitrary strokes (any doubles, NaN, infinities, huge values, long strokes) to the
// recogniser: it must answer without crashing or hanging, and any score must be finite and
// within -1...1. The same strokes laid out as a drawing guide must stay finite and on the
// tile.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gestures/gesture_recognizer.h"
#include "gestures/letter_guide.h"

using vantaro::GestureRecognizer;
using vantaro::LetterGuide;
using vantaro::Point;

namespace {

bool onTile(Point p) {
    return p.x >= -1e-6 && p.x <= 92 + 1e-6 && p.y >= -1e-6 && p.y <= 92 + 1e-6;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const GestureRecognizer recognizer;
    if (size < 1)
        return 0;
    // The first byte repeats the stroke, so short inputs can still make strokes of many
    // thousands of points.
    const int repeats = 1 + data[0] % 64;
    ++data;
    --size;
    std::vector<Point> stroke;
    for (int r = 0; r < repeats; ++r) {
        for (std::size_t i = 0; i + 2 * sizeof(double) <= size; i += 2 * sizeof(double)) {
            Point p;
            std::memcpy(&p.x, data + i, sizeof(double));
            std::memcpy(&p.y, data + i + sizeof(double), sizeof(double));
            stroke.push_back(p);
        }
    }
    const auto match = recognizer.bestMatch(stroke);
    if (match) {
        if (!std::isfinite(match->score) || match->score < -1.0 - 1e-9 ||
            match->score > 1.0 + 1e-9) {
            __builtin_trap();
        }
    }
    if (GestureRecognizer::acts(match, {"C", "F", "M", "N", "P", "S", "T", "W"}) &&
        match->score < GestureRecognizer::kAcceptanceScore) {
        __builtin_trap();
    }
    if (const auto guide = LetterGuide::fit(stroke, {0, 0}, 92, 16, 9)) {
        for (const Point& p : guide->path) {
            if (!onTile(p))
                __builtin_trap();
        }
        for (const Point& p : guide->arrowhead) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                __builtin_trap();
        }
    }
    for (const Point& p : GestureRecognizer::resample(stroke, GestureRecognizer::kSampleCount)) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            __builtin_trap();
    }
    return 0;
}
