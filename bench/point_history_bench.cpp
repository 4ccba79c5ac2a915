// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include <benchmark/benchmark.h>

#include <cmath>

#include "trail/point_history.h"

namespace vantaro {
namespace {

// One frame's worth of history work: insert, trim to the default length cap, ask for expiry.
void BM_PointHistoryFrame(benchmark::State& state) {
    PointHistory history;
    double t = 0.0;
    for (auto _ : state) {
        t += 1.0 / 90.0;
        history.insertNewest({100 + 80 * std::cos(t * 3), 100 + 80 * std::sin(t * 3)}, t, 0.4);
        history.trim(300.0);
        benchmark::DoNotOptimize(history.isExpired(t));
    }
}
BENCHMARK(BM_PointHistoryFrame);

}  // namespace
}  // namespace vantaro
