// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <vector>

#include "platform/key_injector.h"

namespace vantaro {

// In-memory stand-in for tests: records the presses.
class FakeKeyInjector final : public KeyInjector {
public:
    struct Press {
        std::uint16_t keyCode;
        std::uint64_t modifiers;
        bool operator==(const Press&) const = default;
    };
    void press(std::uint16_t keyCode, std::uint64_t modifiers) override {
        presses.push_back({keyCode, modifiers});
    }
    bool spoilModifierTap() override {
        if (spareKey)
            ++spoiledTaps;
        return spareKey;
    }
    bool canSpoilModifierTap() override { return spareKey; }
    std::vector<Press> presses;
    int spoiledTaps = 0;
    // Whether the keyboard map has a key without a symbol to spoil taps with.
    bool spareKey = true;
};

}  // namespace vantaro
