// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <optional>

#include "platform/global_hot_key.h"

namespace vantaro {

// KGlobalAccel names a key combination as Qt does: the Qt::Key with the Qt::KeyboardModifier
// bits of the held modifiers or-ed in (Ctrl+Alt+T is Qt::CTRL | Qt::ALT | Qt::Key_T), one int.
// Letters are their capitals there and keypad keys carry Qt::KeypadModifier; every other
// Latin-1 symbol is its own code, as its keysym is.
namespace QtKeyCode {

// The int for a combination; none for a keysym with no Qt key here.
std::optional<int> fromHotKey(const HotKey& key);
// The combination an int names; none for 0 and for a Qt key with no keysym here.
std::optional<HotKey> toHotKey(int code);

}  // namespace QtKeyCode

}  // namespace vantaro
