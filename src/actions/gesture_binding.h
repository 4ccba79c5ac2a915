// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <optional>
#include <string>

#include "actions/gesture_action_kind.h"
#include "common/key_combo.h"

namespace vantaro {

// What one letter does. Every parameter exists whatever the kind: a kind reads only its own,
// so switching the kind back restores the earlier parameter.
struct GestureBinding {
    bool enabled = true;
    GestureActionKind kind = GestureActionKind::none;
    std::optional<std::string> appURL;  // absolute URL text of the application (openApp)
    std::string shortcutName;           // as typed (runShortcut)
    std::string link;                   // as typed (openLink)
    std::optional<KeyCombo> keys;       // pressKeys

    // The normalised identity of what the binding does; two letters with equal keys do the
    // same thing. Absent when the binding does nothing (no kind, or its parameter is missing).
    std::optional<std::string> actionKey() const;

    friend bool operator==(const GestureBinding&, const GestureBinding&) = default;
};

}  // namespace vantaro
