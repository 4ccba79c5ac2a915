// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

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

class XcbConnection;

// One xcb_query_pointer on the root window: position, modifiers and buttons in one round trip,
// the position converted to the program's frame. The query has a connection of its own, so a
// round trip wakes only the calling thread, not Qt's event reader as well. Queries less than a
// millisecond apart (the views of all screens polling on one timer tick) share one round trip.
class X11PointerQuery final : public PointerQuery {
public:
    X11PointerQuery();
    ~X11PointerQuery() override;
    PointerSnapshot query() override;

private:
    PointerSnapshot ask();

    std::unique_ptr<XcbConnection> x_;
    PointerSnapshot last_;
    std::chrono::steady_clock::time_point lastAskedAt_;
};

// No pointer (the panel drawn without a display): at the origin, nothing held or pressed.
class NullPointerQuery final : public PointerQuery {
public:
    PointerSnapshot query() override { return {}; }
};

}  // namespace vantaro
