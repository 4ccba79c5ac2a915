// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QPainter>
#include <QRectF>
#include <optional>

#include "trail/trail_style.h"

namespace vantaro {

class AppState;

// The flash of a recognised letter: a large white glyph with a glow in the mid trail colour,
// shown for 0.7 s next to the point where the stroke ended, only on the view whose window
// contains that point. It fades in, holds, drifts up 10 points and fades out.
//
// `windowFrame` is the frame of the view's window in global coordinates (points, y up; x() and
// y() are its lower-left corner), or none when the view has no window. View coordinates are
// taken relative to that corner (the overlay window covers its screen).
namespace LetterFlash {

inline constexpr double kDuration = 0.7;

// The flash's opacity at progress t: fades in until 0.15, full until 0.4, then smoothly to 0
// at 1.
double opacity(double t);

}  // namespace LetterFlash

// The 120 x 120 rectangle (view coordinates, y up) beside the stroke's end point; none when
// there is no flash or it belongs to another window.
std::optional<QRectF> flashFrame(const AppState& state, const std::optional<QRectF>& windowFrame);

// Progress 0 ... 1 of the flash shown on this view at `now` (media-clock seconds); none when
// none is showing. A flash that starts in the future shows at progress 0.
std::optional<double> flashProgress(const AppState& state, const std::optional<QRectF>& windowFrame,
                                    double now);

// Draws the flash, if one is showing, into a painter in view coordinates with y up; in the
// solid look the glyph alone, without its glow.
void drawFlash(QPainter& painter, const AppState& state, const std::optional<QRectF>& windowFrame,
               double now, TrailLook look = TrailLook::glowing);

}  // namespace vantaro
