// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vantaro {

// What a letter does. The raw value is its identity and its stored form.
enum class GestureActionKind {
    none,
    openApp,
    quitApp,
    runShortcut,
    pressKeys,
    openLink,
    screenshot,
    mute,
    lockScreen,
    nextPreset,
    toggleTrail,
};

// Every kind in declaration order, which is the order of the action menu.
inline constexpr std::array<GestureActionKind, 11> allGestureActionKinds = {
    GestureActionKind::none,        GestureActionKind::openApp,    GestureActionKind::quitApp,
    GestureActionKind::runShortcut, GestureActionKind::pressKeys,  GestureActionKind::openLink,
    GestureActionKind::screenshot,  GestureActionKind::mute,       GestureActionKind::lockScreen,
    GestureActionKind::nextPreset,  GestureActionKind::toggleTrail};

std::string_view rawValue(GestureActionKind kind);  // "none", "openApp", ...
std::string_view label(GestureActionKind kind);     // "No action", "Open app", ...
// Exact raw values only.
std::optional<GestureActionKind> gestureActionKindFromRawValue(std::string_view raw);

}  // namespace vantaro
