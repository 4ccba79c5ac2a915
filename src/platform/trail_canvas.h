// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <span>

#include "trail/trail_draws.h"
#include "trail/trail_vertices.h"

namespace vantaro {

// Where the compositor draws the trail from the program's frames, over every window.
class TrailCanvas {
public:
    // One screen's frame: its vertices in device pixels of the screen (y down) and the order
    // they are drawn in, and the letter flash over them, placed in the compositor's coordinates.
    struct Part {
        QRect clip;            // the screen, in the compositor's coordinates: nothing drawn outside
        QPointF origin;        // where the screen's device pixel (0, 0) lies in them
        double unit = 1;       // their units a device pixel
        bool additive = true;  // glowing (added) or laid over (the ink style)
        const TrailVertices* vertices = nullptr;
        const TrailDraws* draws = nullptr;
        // The flash of a recognised letter as the program draws it (premultiplied ARGB, device
        // pixels), with its top-left corner at `flashAt` (device pixels of the screen); none
        // when null.
        const QImage* flash = nullptr;
        QPoint flashAt;
    };

    virtual ~TrailCanvas() = default;
    // Shows these frames from the compositor's next frame on, and nothing elsewhere; no parts:
    // nothing at all.
    virtual void show(std::span<const Part> parts) = 0;
};

}  // namespace vantaro
