// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// Reads arbitrary bytes as the toggle key stored in the settings file: the key read is none or
// one the toggle key rule allows, never a bare key that would be taken from every program.
#include <QString>
#include <cstdint>

#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "settings/toggle_key_rule.h"

using namespace vantaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemorySettingsStore store;
    store.setValue(QStringLiteral("toggleShortcut"),
                   QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    const AppState state(store);
    const std::optional<KeyCombo>& key = state.toggleShortcut();
    if (key && !ToggleKeyRule::allows(*key))
        __builtin_trap();
    return 0;
}
