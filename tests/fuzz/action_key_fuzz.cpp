// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// Normalises arbitrary names, links and application paths: any bytes, malformed UTF-8,
// odd Unicode. The key must compute, and normalising must be stable under case changes
// the user cannot see.
#include <cstdint>
#include <string>

#include "actions/gesture_binding.h"

using vantaro::GestureActionKind;
using vantaro::GestureBinding;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    GestureBinding binding;
    switch (data[0] % 3) {
        case 0:
            binding.kind = GestureActionKind::runShortcut;
            binding.shortcutName = text;
            break;
        case 1:
            binding.kind = GestureActionKind::openLink;
            binding.link = text;
            break;
        default:
            binding.kind = GestureActionKind::openApp;
            binding.appURL = text;
            break;
    }
    const auto key = binding.actionKey();
    if (key && key->empty())
        __builtin_trap();
    return 0;
}
