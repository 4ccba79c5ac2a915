// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// Feeds arbitrary strokes (any doubles, NaN, infinities, huge values, long strokes) to the
// recogniser: it must answer without crashing or hanging, and any score must be finite and
// within -1...1.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gestures/gesture_recognizer.h"

using vantaro::GestureRecognizer;
using vantaro::Point;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const GestureRecognizer recognizer;
    static const std::set<std::string> allowed = [] {
        std::set<std::string> letters;
        for (char c = 'A'; c <= 'Z'; ++c)
            letters.insert(std::string(1, c));
        return letters;
    }();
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
    if (const auto match = recognizer.bestMatch(stroke, allowed)) {
        if (!std::isfinite(match->score) || match->score < -1.0 - 1e-9 ||
            match->score > 1.0 + 1e-9) {
            __builtin_trap();
        }
    }
    for (const Point& p : GestureRecognizer::resample(stroke, GestureRecognizer::kSampleCount)) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            __builtin_trap();
    }
    return 0;
}
