// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/pointer_arrow.h"

namespace vantaro::PointerArrow {

QPainterPath outline() {
    QPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(0, 16);
    p.lineTo(4, 12.5);
    p.lineTo(6.8, 18.5);
    p.lineTo(9.2, 17.4);
    p.lineTo(6.4, 11.5);
    p.lineTo(11, 11.5);
    p.closeSubpath();
    return p;
}

}  // namespace vantaro::PointerArrow
