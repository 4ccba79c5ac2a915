// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "gestures/letter_guide.h"

#include <algorithm>
#include <cmath>

namespace vantaro {
namespace {

// The barbs spread 28° either side of the shaft.
constexpr double kBarbCos = 0.8829475928589269;
constexpr double kBarbSin = 0.4694715627858908;

}  // namespace

std::optional<LetterGuide> LetterGuide::fit(std::span<const Point> stroke, Point origin,
                                            double size, double margin, double arrowLength) {
    if (stroke.size() < 2) {
        return std::nullopt;
    }
    Point low = stroke.front();
    Point high = stroke.front();
    for (const Point& p : stroke) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return std::nullopt;
        }
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    const double extent = std::max(high.x - low.x, high.y - low.y);
    const double room = size - 2 * margin;
    if (!(extent > 0) || !std::isfinite(extent) || !(room > 0)) {
        return std::nullopt;
    }
    const double scale = room / extent;
    if (!std::isfinite(scale)) {
        return std::nullopt;  // a stroke so small that scaling it up overflows
    }
    // Centred: the unused room on the narrow axis is shared on both sides.
    const Point offset{origin.x + margin + (room - (high.x - low.x) * scale) / 2,
                       origin.y + margin + (room - (high.y - low.y) * scale) / 2};

    LetterGuide guide;
    guide.path.reserve(stroke.size());
    for (const Point& p : stroke) {
        guide.path.push_back(offset + (p - low) * scale);
    }
    guide.start = guide.path.front();

    // The shaft runs from the point `arrowLength` of path before the end (or the start) to the
    // end, so that a short last segment does not turn the arrow.
    const Point tip = guide.path.back();
    Point tail = guide.path.front();
    double walked = 0.0;
    for (std::size_t i = guide.path.size() - 1; i > 0; --i) {
        const Point a = guide.path[i - 1];
        const double step = distance(a, guide.path[i]);
        if (walked + step >= arrowLength && step > 0) {
            tail = guide.path[i] + (a - guide.path[i]) * ((arrowLength - walked) / step);
            break;
        }
        walked += step;
    }
    double shaft = distance(tail, tip);
    if (!(shaft > 0)) {
        // A path that comes straight back on itself at the end: the arrow points right.
        tail = tip - Point{arrowLength, 0};
        shaft = arrowLength;
    }
    const Point back = (tail - tip) * (arrowLength / shaft);
    guide.arrowhead = {
        tip,
        tip + Point{back.x * kBarbCos - back.y * kBarbSin, back.x * kBarbSin + back.y * kBarbCos},
        tip + Point{back.x * kBarbCos + back.y * kBarbSin, -back.x * kBarbSin + back.y * kBarbCos},
    };
    return guide;
}

}  // namespace vantaro
