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

// One xcb_query_pointer on the root window, over Qt's own X connection: position, modifiers
// and buttons in one round trip, the position converted to the program's frame.
class X11PointerQuery final : public PointerQuery {
public:
    PointerSnapshot query() override;
};

// In-memory stand-in for tests: answers whatever the test put in `snapshot`.
class FakePointerQuery final : public PointerQuery {
public:
    PointerSnapshot query() override { return snapshot; }
    PointerSnapshot snapshot;
};

}  // namespace vantaro
