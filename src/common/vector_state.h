// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

namespace vantaro::VectorState {

// Some of Qt's AVX code (QImage::fill among it) returns with the upper halves of the vector
// registers in use. Until they are cleared, every SSE instruction depends on them, and our
// SSE-compiled drawing and geometry code runs several times slower. Called after such Qt calls,
// before work of our own; it costs a cycle, and nothing on processors without AVX.
void clearUpper();

}  // namespace vantaro::VectorState
