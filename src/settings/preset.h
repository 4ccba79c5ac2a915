// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/rgba.h"

namespace vantaro {

// The eleven built-in colour schemes, in display and cycling order.
enum class Preset {
    neon,
    lime,
    blue,
    pink,
    electric,
    emerald,
    orange,
    violet,
    prism,
    dracula,
    viceCity
};

struct PresetColors {
    Rgba outer;
    Rgba mid;
    Rgba inner;
};

inline constexpr std::array<Preset, 11> kAllPresets = {
    Preset::neon,     Preset::lime,    Preset::blue,    Preset::pink,
    Preset::electric, Preset::emerald, Preset::orange,  Preset::violet,
    Preset::prism,    Preset::dracula, Preset::viceCity};

std::string_view rawValue(Preset preset);
std::optional<Preset> presetFromRawValue(std::string_view raw);
std::string displayName(Preset preset);
PresetColors colors(Preset preset);
// The core colour a preset sets: a warm white for "dracula", white for the others.
Rgba coreColor(Preset preset);
// The preset after `current` in cycling order; none (custom colours) gives the first.
Preset nextPreset(std::optional<Preset> current);
// Two colours match when red, green and blue each differ by strictly less than 0.01.
bool colorsMatch(const Rgba& a, const Rgba& b);
// The first preset whose outer, mid and inner colours all match, or none.
std::optional<Preset> matchingPreset(const Rgba& outer, const Rgba& mid, const Rgba& inner);

}  // namespace vantaro
