// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "common/vector_state.h"
#include "gestures/gesture_recognizer.h"

namespace vantaro {
namespace {

// A letter as a hand would draw it on screen: `count` points along the template, a few hundred
// points tall, with a slight tremble, y already negated as the gesture controller passes it.
Stroke handDrawn(const Stroke& letter, int count, double seed) {
    Stroke stroke = GestureRecognizer::resample(letter, count);
    for (std::size_t i = 0; i < stroke.size(); ++i) {
        const double t = static_cast<double>(i);
        stroke[i] = {812 + 160 * stroke[i].x + 2.5 * std::sin(t * 0.7 + seed),
                     -610 + 220 * stroke[i].y + 2.0 * std::cos(t * 1.3 + seed)};
    }
    return stroke;
}

// Every letter competes, as in the program. Arg: the user's samples per letter, 0 (the
// built-in strokes alone) or 3 (every letter trained); the counter "templates" says how many
// templates that makes, the look-alikes' included.
void BM_BestMatch(benchmark::State& state) {
    LetterStrokes user;
    for (const auto& [letter, strokes] : GestureRecognizer::builtInStrokes()) {
        for (int sample = 0; sample < state.range(0); ++sample) {
            user[letter].push_back(handDrawn(strokes.front(), 90 + 20 * sample, sample));
        }
    }
    const GestureRecognizer recognizer(user);
    const Stroke stroke = handDrawn(GestureRecognizer::builtInStrokes().at("G").front(), 120, 4);
    VectorState::clearUpper();  // as the gesture controller does before recognising
    for (auto _ : state) {
        benchmark::DoNotOptimize(recognizer.bestMatch(stroke));
    }
    // Every look-alike forwards and reversed competes too.
    state.counters["templates"] = static_cast<double>(
        recognizer.templates().size() + 2 * GestureRecognizer::builtInLookAlikes().size());
}
BENCHMARK(BM_BestMatch)->Arg(0)->Arg(3);

}  // namespace
}  // namespace vantaro
