// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/gnome/gtk_accelerator.h"

#include <xkbcommon/xkbcommon.h>

#include "common/modifier_mask.h"

namespace vantaro::GtkAccelerator {

std::optional<QString> fromHotKey(const HotKey& key) {
    char name[64];
    // Keysyms without a name of their own come back as hexadecimal numbers.
    if (key.keySym == 0 || xkb_keysym_get_name(key.keySym, name, sizeof name) <= 0 ||
        QLatin1String(name).startsWith(QLatin1String("0x")))
        return std::nullopt;
    struct Modifier {
        std::uint64_t bit;
        const char* name;
    };
    constexpr Modifier modifiers[] = {{ModifierMask::shift, "<Shift>"},
                                      {ModifierMask::control, "<Control>"},
                                      {ModifierMask::option, "<Alt>"},
                                      {ModifierMask::command, "<Super>"}};
    QString accelerator;
    for (const Modifier& modifier : modifiers) {
        if (key.modifierFlags & modifier.bit)
            accelerator += QLatin1String(modifier.name);
    }
    return accelerator + QLatin1String(name);
}

}  // namespace vantaro::GtkAccelerator
