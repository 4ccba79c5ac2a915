// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/kwin/kwin_key_injector.h"

#include "common/virtual_key_table.h"
#include "platform/kwin/evdev_keymap.h"
#include "platform/kwin/kwin_fake_input.h"

namespace vantaro {

// Turns a virtual key code into a keysym, finds the evdev key for it in the current map and sends
// presses and releases through the shared fake input. Without a map or a matching key nothing is
// sent.
KWinKeyInjector::KWinKeyInjector(KWinFakeInput& input) : input_(input) {}

const EvdevKeymap* KWinKeyInjector::keymap() {
    if (!input_.isOffered())
        return nullptr;
    if (const std::optional<EvdevKeymap>& seat = input_.keymap())
        return &*seat;
    // Compiled once, on first need, and kept for the program's life, so the pointer handed out
    // stays valid.
    static const std::optional<EvdevKeymap> system = EvdevKeymap::fromNames({});
    return system ? &*system : nullptr;
}

void KWinKeyInjector::press(std::uint16_t keyCode, std::uint64_t modifiers) {
    const EvdevKeymap* map = keymap();
    const std::optional<std::uint32_t> keysym = VirtualKeyTable::keysym(keyCode);
    const std::optional<std::uint32_t> key = map && keysym ? map->code(*keysym) : std::nullopt;
    if (!key)
        return;
    // Looked up before anything is sent, since sending may drop the connection and the map with
    // it. Ctrl and Shift, say, go down in list order and come up in reverse, around the key.
    const std::vector<std::uint32_t> combination = map->modifierCodes(modifiers);
    for (const std::uint32_t k : combination)
        input_.key(k, true);
    input_.key(*key, true);
    input_.key(*key, false);
    for (auto k = combination.rbegin(); k != combination.rend(); ++k)
        input_.key(*k, false);
    input_.sync();
}

bool KWinKeyInjector::spoilModifierTap() {
    const EvdevKeymap* map = keymap();
    const std::optional<std::uint32_t> key = map ? map->codeWithoutSymbol() : std::nullopt;
    if (!key)
        return false;
    input_.key(*key, true);
    input_.key(*key, false);
    input_.sync();
    return true;
}

bool KWinKeyInjector::canSpoilModifierTap() {
    const EvdevKeymap* map = keymap();
    return map && map->codeWithoutSymbol();
}

}  // namespace vantaro
