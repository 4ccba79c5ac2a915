// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "actions/gesture_action_kind.h"

namespace vantaro {
namespace {

// Maps action kinds to their stored text and menu label, and stored text back to a kind. One table
// feeds both forward lookups, and the reverse lookup searches through the same raw texts, so the
// directions cannot drift apart.
struct KindNames {
    std::string_view raw;
    std::string_view label;
};

// The switch has no default, so a compiler can warn when a new kind lacks a case. Kinds are
// matched by name, so their order does not matter here.
KindNames names(GestureActionKind kind) {
    switch (kind) {
        case GestureActionKind::none:
            return {"none", "No action"};
        case GestureActionKind::openApp:
            return {"openApp", "Open app"};
        case GestureActionKind::quitApp:
            return {"quitApp", "Quit current app"};
        case GestureActionKind::runShortcut:
            return {"runShortcut", "Run Shortcut"};
        case GestureActionKind::pressKeys:
            return {"pressKeys", "Press keys"};
        case GestureActionKind::openLink:
            return {"openLink", "Open link"};
        case GestureActionKind::screenshot:
            return {"screenshot", "Take screenshot"};
        case GestureActionKind::mute:
            return {"mute", "Mute / unmute"};
        case GestureActionKind::lockScreen:
            return {"lockScreen", "Lock screen"};
        case GestureActionKind::nextPreset:
            return {"nextPreset", "Next preset"};
        case GestureActionKind::toggleTrail:
            return {"toggleTrail", "Trail on / off"};
    }
    // Reached only by a value outside the enumeration; both texts are then empty.
    return {};
}

}  // namespace

std::string_view rawValue(GestureActionKind kind) {
    return names(kind).raw;
}

std::string_view label(GestureActionKind kind) {
    return names(kind).label;
}

std::optional<GestureActionKind> gestureActionKindFromRawValue(std::string_view raw) {
    // A kind left out of allGestureActionKinds would still be written by rawValue but not be read
    // back.
    for (GestureActionKind k : allGestureActionKinds) {
        if (rawValue(k) == raw) {
            return k;
        }
    }
    return std::nullopt;
}

}  // namespace vantaro
