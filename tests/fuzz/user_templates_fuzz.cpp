// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// Builds a recogniser from arbitrary handwriting (whatever the handwriting file decodes to),
// then matches arbitrary strokes against it: no crash, no hang, and any score finite and
// within -1...1. The first two bytes give the handwriting document's length; the rest is the
// stroke, as pairs of doubles.
#include <QByteArray>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gestures/gesture_recognizer.h"
#include "gestures/gesture_template_store.h"

using vantaro::GestureRecognizer;
using vantaro::GestureTemplateStore;
using vantaro::Point;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::set<std::string> allowed = [] {
        std::set<std::string> letters;
        for (char c = 'A'; c <= 'Z'; ++c)
            letters.insert(std::string(1, c));
        return letters;
    }();
    if (size < 2)
        return 0;
    const std::size_t documentSize = std::min<std::size_t>(size - 2, data[0] | (data[1] << 8));
    const QByteArray document(reinterpret_cast<const char*>(data + 2), qsizetype(documentSize));
    const auto strokes = GestureTemplateStore::decode(document);
    if (!strokes)
        return 0;
    const GestureRecognizer recognizer(*strokes);

    const std::uint8_t* rest = data + 2 + documentSize;
    const std::size_t restSize = size - 2 - documentSize;
    std::vector<Point> stroke;
    for (std::size_t i = 0; i + 2 * sizeof(double) <= restSize; i += 2 * sizeof(double)) {
        Point p;
        std::memcpy(&p.x, rest + i, sizeof(double));
        std::memcpy(&p.y, rest + i + sizeof(double), sizeof(double));
        stroke.push_back(p);
    }
    // A user's own samples are strokes too: each must match without trouble.
    std::vector<std::vector<Point>> candidates{stroke};
    for (const auto& [letter, samples] : *strokes)
        for (const auto& sample : samples)
            candidates.push_back(sample);
    for (const auto& candidate : candidates) {
        if (const auto match = recognizer.bestMatch(candidate, allowed)) {
            if (!std::isfinite(match->score) || match->score < -1.0 - 1e-9 ||
                match->score > 1.0 + 1e-9)
                __builtin_trap();
        }
    }
    return 0;
}
