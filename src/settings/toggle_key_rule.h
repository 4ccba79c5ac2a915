// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "common/key_combo.h"

namespace vantaro {

// Which combinations may be the trail's toggle key. The key is grabbed from every program, so
// a bare Return, Tab or letter would never reach any of them again: it needs Ctrl, Alt or
// Super held (Shift alone types), or is a function key F1 to F35, which nothing types.
namespace ToggleKeyRule {

// True for a key the key table knows, with Ctrl, Alt or Super, or for a function key.
bool allows(const KeyCombo& combo);

}  // namespace ToggleKeyRule

}  // namespace vantaro
