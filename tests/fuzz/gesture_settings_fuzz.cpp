// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// Decodes arbitrary bytes as the stored gesture settings document; whatever decodes must
// encode and decode back to the same settings, and every binding's action key must compute.
#include <QByteArray>
#include <cstdint>

#include "actions/gesture_settings.h"

using vantaro::GestureSettings;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto snapshot = GestureSettings::Snapshot::decode(bytes);
    if (!snapshot)
        return 0;
    const auto again = GestureSettings::Snapshot::decode(snapshot->encode());
    if (!again || again->enabled != snapshot->enabled || again->modifier != snapshot->modifier ||
        again->bindings != snapshot->bindings) {
        __builtin_trap();
    }
    for (const auto& [letter, binding] : snapshot->bindings) {
        (void)binding.actionKey();
    }
    return 0;
}
