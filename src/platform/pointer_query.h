// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <cstdint>

#include "common/modifier_mask.h"
#include "common/point.h"

namespace vantaro {

// Everything one pointer query answers, read together.
struct PointerSnapshot {
    Point location;  // global points, y up, origin at the primary screen's lower left
    std::uint64_t modifierFlags = 0;  // ModifierMask bits; Caps Lock and Num Lock never appear
    bool anyButtonPressed = false;    // any of buttons 1-5
};

// The pointer, modifiers and buttons of the X server, in the program's coordinate frame.
class PointerQuery {
public:
    virtual ~PointerQuery() = default;
    virtual PointerSnapshot query() = 0;
};

// No pointer (the panel drawn without a display): at the origin, nothing held or pressed.
class NullPointerQuery final : public PointerQuery {
public:
    PointerSnapshot query() override { return {}; }
};

}  // namespace vantaro
