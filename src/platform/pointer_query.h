#pragma once

#include <cstdint>

#include "common/point.h"

namespace vantaro {

// Modifier flag masks, as stored in the gesture settings.
namespace ModifierMask {
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;    // Alt (Mod1)
inline constexpr std::uint64_t command = 0x100000;  // Super (Mod4)
inline constexpr std::uint64_t relevant = shift | control | option | command;
}  // namespace ModifierMask

// Everything one pointer query answers, read together.
struct PointerSnapshot {
    Point location;                   // global points, y up, origin at the primary screen's lower left
    std::uint64_t modifierFlags = 0;  // ModifierMask bits; Caps Lock and Num Lock never appear
    bool anyButtonPressed = false;    // any of buttons 1-5
};

// The pointer, modifiers and buttons of the X server, in the program's coordinate frame.
class PointerQuery {
public:
    virtual ~PointerQuery() = default;
    virtual PointerSnapshot query() = 0;
};

// In-memory stand-in for tests: answers whatever the test put in `snapshot`.
class FakePointerQuery final : public PointerQuery {
public:
    PointerSnapshot query() override { return snapshot; }
    PointerSnapshot snapshot;
};

}  // namespace vantaro
