// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "common/vector_state.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vantaro::VectorState {

#if defined(__x86_64__) || defined(__i386__)

namespace {

// Clears the upper vector halves behind a processor check made once, on the first call; only this
// helper is compiled for AVX, so clearUpper itself can run on processors without it.
__attribute__((target("avx"))) void zeroUpper() {
    _mm256_zeroupper();
}

}  // namespace

void clearUpper() {
    static const bool hasAvx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    if (hasAvx) {
        zeroUpper();
    }
}

#else

void clearUpper() {}

#endif

}  // namespace vantaro::VectorState
