// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// Any run of KWin's mouseChanged events, as the effect takes them, gives strokes of whole-point
// positions from those events, and the gesture modifier the program asked for is one of the
// four or none whatever it asked.
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

#include "common/modifier_mask.h"
#include "pointer_strokes.h"

using namespace vantaro;

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    PointerStrokes strokes;
    std::uint32_t asked = 0;
    std::memcpy(&asked, data, 4);
    strokes.setGestureModifier(asked);
    const std::uint64_t modifier = strokes.gestureModifier();
    check(modifier == 0 ||
          ((modifier & (modifier - 1)) == 0 && (modifier & ModifierMask::relevant) == modifier));
    data += 4;
    size -= 4;

    // Eight bytes an event: buttons, modifiers (Qt's bits from Shift up), x and y as 16-bit
    // numbers, a 16-bit time step in milliseconds whose top bit goes back.
    constexpr std::size_t kRecord = 8;
    QPoint at;
    Qt::MouseButtons buttons;
    double time = 1000;
    std::set<std::pair<int, int>> seen;
    for (; size >= kRecord; data += kRecord, size -= kRecord) {
        std::int16_t x = 0, y = 0;
        std::uint16_t dt = 0;
        std::memcpy(&x, data + 2, 2);
        std::memcpy(&y, data + 4, 2);
        std::memcpy(&dt, data + 6, 2);
        time += (dt & 0x8000 ? -1.0 : 1.0) * (dt & 0x7fff) / 1000.0;
        const QPoint next(x, y);
        const Qt::MouseButtons nextButtons(data[0] & 0x1f);
        const Qt::KeyboardModifiers modifiers(int(unsigned(data[1]) << 24));
        if ((data[0] & 0xe0) == 0xe0)
            strokes.cancel();
        const StrokeCapture::Update u =
            strokes.take({next, at, nextButtons, buttons, modifiers, time});
        seen.insert({x, y});
        if (u.finished) {
            for (const StrokeCapture::Sample& s : *u.finished)
                check(seen.count({int(s.position.x), int(s.position.y)}) == 1 &&
                      s.position.x == int(s.position.x) && s.position.y == int(s.position.y));
        }
        at = next;
        buttons = nextButtons;
    }
    return 0;
}
