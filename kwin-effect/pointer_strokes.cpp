// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "pointer_strokes.h"

#include "common/modifier_mask.h"

namespace vantaro {

namespace {

// Translates Qt's modifiers to ModifierMask bits, Alt as option and Meta as command; other Qt
// modifiers, such as the keypad's, are dropped.
std::uint64_t modifierMask(Qt::KeyboardModifiers modifiers) {
    std::uint64_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= ModifierMask::shift;
    if (modifiers & Qt::ControlModifier)
        mask |= ModifierMask::control;
    if (modifiers & Qt::AltModifier)
        mask |= ModifierMask::option;
    if (modifiers & Qt::MetaModifier)
        mask |= ModifierMask::command;
    return mask;
}

}  // namespace

void PointerStrokes::setGestureModifier(std::uint32_t modifier) {
    // Subtracting 1 flips the lowest set bit and those below it, so the AND is zero for a single
    // bit: 4 & 3 is 0, but 6 & 5 is 4, and two modifiers together count as none.
    const bool single = modifier != 0 && (modifier & (modifier - 1)) == 0 &&
                        (modifier & ModifierMask::relevant) == modifier;
    capture_.setGestureModifier(single ? modifier : 0);
}

PointerReport PointerStrokes::report(const Event& event) {
    PointerReport report;
    report.kind = event.position != event.oldPosition ? PointerReport::Kind::motion
                  : event.buttons != event.oldButtons ? PointerReport::Kind::buttons
                                                      : PointerReport::Kind::modifiers;
    report.position = {double(event.position.x()), double(event.position.y())};
    report.modifiers = modifierMask(event.modifiers);
    // Filled in for every kind, so a press that arrives together with a movement, and is reported
    // as motion, still shows.
    report.anyButtonPressed = event.buttons != Qt::NoButton;
    report.time = event.time;
    return report;
}

}  // namespace vantaro
