// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QString>
#include <optional>

#include "platform/global_hot_key.h"

namespace vantaro {

// GNOME Shell's keybindings name a key combination as GTK's accelerators do: each held modifier
// in angle brackets, then the keysym's name ("<Control><Alt>t", "<Super>Next", "F1").
namespace GtkAccelerator {

// The accelerator for a combination; none for a keysym without a name.
std::optional<QString> fromHotKey(const HotKey& key);

}  // namespace GtkAccelerator

}  // namespace vantaro
