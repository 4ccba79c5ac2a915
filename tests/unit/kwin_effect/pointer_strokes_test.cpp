// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "pointer_strokes.h"

#include <gtest/gtest.h>

#include "common/modifier_mask.h"

namespace vantaro {
namespace {

using Event = PointerStrokes::Event;

// Each Event lists position, previous position, buttons, previous buttons, modifiers and time. A
// changed position outranks changed buttons: the second case moves from (10, 20) to (11, 20) while
// the left button goes down, and still counts as motion, with the button carried along as pressed.
// Only when both pairs are equal is the event put down to the modifiers.
TEST(PointerStrokesTest, EachEventIsReportedAsWhatCausedIt) {
    struct Case {
        Event event;
        PointerReport::Kind kind;
        std::uint64_t modifiers;
        bool button;
    };
    const QPoint a(10, 20), b(11, 20);
    const Case cases[] = {
        {{b, a, Qt::NoButton, Qt::NoButton, Qt::AltModifier, 1},
         PointerReport::Kind::motion,
         ModifierMask::option,
         false},
        {{b, a, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, 1},
         PointerReport::Kind::motion,
         0,
         true},
        {{a, a, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier, 1},
         PointerReport::Kind::buttons,
         ModifierMask::shift,
         true},
        {{a, a, Qt::NoButton, Qt::NoButton, Qt::ControlModifier | Qt::MetaModifier, 1},
         PointerReport::Kind::modifiers,
         ModifierMask::control | ModifierMask::command,
         false},
        // Keypad and group switch are no gesture modifiers.
        {{a, a, Qt::NoButton, Qt::NoButton, Qt::KeypadModifier | Qt::GroupSwitchModifier, 1},
         PointerReport::Kind::modifiers,
         0,
         false},
    };
    for (const Case& c : cases) {
        const PointerReport r = PointerStrokes::report(c.event);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.modifiers, c.modifiers);
        EXPECT_EQ(r.anyButtonPressed, c.button);
        EXPECT_EQ(r.position, (Point{double(c.event.position.x()), double(c.event.position.y())}));
    }
}

TEST(PointerStrokesTest, OnlyOneOfTheFourModifiersIsAGestureModifier) {
    // A mask is taken only if it is exactly one known modifier. Option with control yields 0
    // rather than either of the two, and so do bits outside the known ones, such as 1 and the top
    // bit.
    const std::pair<std::uint32_t, std::uint64_t> cases[] = {
        {ModifierMask::option, ModifierMask::option},
        {ModifierMask::shift, ModifierMask::shift},
        {ModifierMask::option | ModifierMask::control, 0},
        {1, 0},
        {0x80000000u, 0},
        {0, 0}};
    // A fresh object for each case, so that a refused mask reads 0 and not what an earlier case
    // had set.
    for (const auto& [asked, taken] : cases) {
        PointerStrokes strokes;
        strokes.setGestureModifier(asked);
        EXPECT_EQ(strokes.gestureModifier(), taken) << asked;
    }
}

TEST(PointerStrokesTest, AnAltStrokeEndsAtTheModifierOnlyEventThatStillSaysAlt) {
    PointerStrokes strokes;
    strokes.setGestureModifier(ModifierMask::option);
    QPoint at(100, 100);
    bool spoiled = false;
    for (int k = 1; k <= 20; ++k) {
        const QPoint next(100 + 10 * k, 100 + 3 * k);
        const auto u =
            strokes.take({next, at, Qt::NoButton, Qt::NoButton, Qt::AltModifier, 1 + 0.016 * k});
        // Kept across the loop because the test does not fix which of the moves asks for the tap
        // to be spoiled, only that one does.
        spoiled = spoiled || u.spoilModifierTap;
        EXPECT_FALSE(u.finished);
        // Carrying the position on makes each event differ from its predecessor and so count as
        // motion. After k = 20 it is (300, 160), which the closing event passes as both positions,
        // leaving the modifiers as its only possible cause.
        at = next;
    }
    EXPECT_TRUE(spoiled);
    EXPECT_TRUE(strokes.isUnderWay());
    // Letting Alt go: KWin 5.27 still reports Alt held.
    const auto u = strokes.take({at, at, Qt::NoButton, Qt::NoButton, Qt::AltModifier, 1.4});
    // Must stop the test here, since the next line dereferences the finished stroke.
    ASSERT_TRUE(u.finished);
    EXPECT_EQ(u.finished->back().position, (Point{300, 160}));
    EXPECT_FALSE(strokes.isUnderWay());
}

}  // namespace
}  // namespace vantaro
