// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QPainter>

#include "trail_frame.h"

namespace vantaro {

// Draws a trail frame with QPainter, for KWin's QPainter compositing: each ribbon layer's body
// in short pieces at their opacity, its glow as three wider bands that together fall off as
// the Gaussian glow does, the sparks and the tip bloom as radial gradients. The painter works
// in global logical pixels; its state is left as found.
namespace QPainterTrailPainter {

void paint(QPainter& painter, const TrailFrame& frame);

}  // namespace QPainterTrailPainter
}  // namespace vantaro
