// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// Every stored key code that has a key formats to a name and comes back from its keysym as the
// same code; every keysym that maps to a code maps to a key; a combination reads as its
// modifier names in the fixed order followed by the key's name.
#include <cstdint>
#include <cstring>
#include <string>

#include "common/key_names.h"
#include "common/modifier_mask.h"
#include "common/virtual_key_table.h"

using namespace vantaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    std::uint16_t code = 0;
    std::memcpy(&code, data, sizeof code);
    // One byte of flags from the Shift bit up: the four modifiers and a few bits beyond them.
    const std::uint64_t modifiers = size > 2 ? std::uint64_t(data[2]) << 17 : 0;
    if (const auto keysym = VirtualKeyTable::keysym(code)) {
        if (VirtualKeyTable::keyCode(*keysym) != code)
            __builtin_trap();
        const std::string key = KeyNames::keyName(code);
        if (key.empty() || key == "?")
            __builtin_trap();
        std::string expected;
        for (const std::uint64_t modifier : {ModifierMask::control, ModifierMask::option,
                                             ModifierMask::shift, ModifierMask::command}) {
            if (modifiers & modifier)
                expected += std::string(KeyNames::modifierName(modifier)) + "+";
        }
        if (KeyNames::combination(code, modifiers) != expected + key)
            __builtin_trap();
    }
    if (size >= 6) {
        std::uint32_t keysym = 0;
        std::memcpy(&keysym, data + 2, sizeof keysym);
        if (const auto back = VirtualKeyTable::keyCode(keysym)) {
            if (!VirtualKeyTable::keysym(*back))
                __builtin_trap();
        }
    }
    return 0;
}
