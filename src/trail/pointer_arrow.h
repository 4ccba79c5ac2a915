// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QPainterPath>

namespace vantaro {

// The mouse pointer as the program draws it: the pointer in the trail preview and the arrow
// of the program's icon.
namespace PointerArrow {

// Its outline, tip at the origin, y down, 11 by 18.5 units.
QPainterPath outline();

}  // namespace PointerArrow

}  // namespace vantaro
