// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "settings/preset.h"

#include <cctype>
#include <cmath>

namespace vantaro {
namespace {

// Alpha is fixed at 1.0, so every colour built here is opaque.
constexpr Rgba rgb(double r, double g, double b) {
    return {r, g, b, 1.0};
}
// Maps a channel written on the 0 to 255 scale to the 0 to 1 scale of Rgba: n255(101) is about
// 0.396.
constexpr double n255(double n) {
    return n / 255.0;
}

// Entries here and in kColors are looked up by enumerator position, so both must keep the order of
// Preset; a swapped row would silently give a preset another's name or colours.
constexpr std::array<std::string_view, 11> kRawValues = {"neon",     "lime",    "blue",    "pink",
                                                         "electric", "emerald", "orange",  "violet",
                                                         "prism",    "dracula", "viceCity"};

// outer, mid, inner
constexpr std::array<PresetColors, 11> kColors = {{
    {rgb(0.658824, 0.333333, 0.968627), rgb(0.92549, 0.282353, 0.6),
     rgb(0.219608, 0.741176, 0.972549)},
    {rgb(0.301961, 0.486275, 0.058824), rgb(0.639216, 0.901961, 0.207843),
     rgb(0.87451, 1.0, 0.615686)},
    {rgb(0.145098, 0.388235, 0.921569), rgb(0.219608, 0.741176, 0.972549),
     rgb(0.576471, 0.772549, 0.992157)},
    {rgb(0.615686, 0.090196, 0.301961), rgb(0.92549, 0.282353, 0.6),
     rgb(0.984314, 0.811765, 0.909804)},
    {rgb(0.11, 0.31, 0.85), rgb(0.22, 0.74, 0.97), rgb(0.22, 0.74, 0.97)},
    {rgb(0.02, 0.59, 0.41), rgb(0.2, 0.83, 0.6), rgb(0.2, 0.83, 0.6)},
    {rgb(0.92, 0.27, 0.1), rgb(0.98, 0.75, 0.14), rgb(0.98, 0.75, 0.14)},
    {rgb(0.43, 0.16, 0.85), rgb(0.65, 0.55, 0.98), rgb(0.65, 0.55, 0.98)},
    {rgb(0.22, 0.12, 0.65), rgb(0.36, 0.2, 0.9), rgb(0.04, 0.55, 0.85)},
    {rgb(n255(101), n255(7), n255(19)), rgb(n255(185), n255(18), n255(34)),
     rgb(n255(200), n255(20), n255(40))},
    {rgb(1.0, n255(22), n255(141)), rgb(1.0, n255(65), n255(179)), rgb(0.0, n255(174), 1.0)},
}};

// Relies on the enumerators counting up from 0 without gaps: neon is 0 and viceCity is 10, the
// last index of both tables.
size_t indexOf(Preset preset) {
    return static_cast<size_t>(preset);
}

}  // namespace

std::string_view rawValue(Preset preset) {
    return kRawValues[indexOf(preset)];
}

// The comparison is exact and case-sensitive, so "Neon" or an empty text gives none.
std::optional<Preset> presetFromRawValue(std::string_view raw) {
    for (Preset p : kAllPresets) {
        if (rawValue(p) == raw) {
            return p;
        }
    }
    return std::nullopt;
}

std::string displayName(Preset preset) {
    // The general rule below would lower-case the inner capital and give "Vicecity".
    if (preset == Preset::viceCity) {
        return "Vice City";
    }
    std::string name(rawValue(preset));
    for (size_t i = 0; i < name.size(); ++i) {
        // std::toupper and std::tolower are undefined for negative values other than EOF, which a
        // plain char can hold, hence the unsigned step.
        const auto c = static_cast<unsigned char>(name[i]);
        name[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    return name;
}

PresetColors colors(Preset preset) {
    return kColors[indexOf(preset)];
}

Rgba coreColor(Preset preset) {
    return preset == Preset::dracula ? rgb(1.0, n255(220), n255(210)) : rgb(1.0, 1.0, 1.0);
}

Preset nextPreset(std::optional<Preset> current) {
    // The modulo wraps the end of the cycle: viceCity gives 10 + 1 = 11, and 11 % 11 is 0, neon.
    const size_t i = current ? indexOf(*current) + 1 : 0;
    return kAllPresets[i % kAllPresets.size()];
}

bool colorsMatch(const Rgba& a, const Rgba& b) {
    return std::abs(a.r - b.r) < 0.01 && std::abs(a.g - b.g) < 0.01 && std::abs(a.b - b.b) < 0.01;
}

// The core colour takes no part, so a changed core still counts as the same preset.
std::optional<Preset> matchingPreset(const Rgba& outer, const Rgba& mid, const Rgba& inner) {
    for (Preset p : kAllPresets) {
        const PresetColors c = colors(p);
        if (colorsMatch(mid, c.mid) && colorsMatch(inner, c.inner) && colorsMatch(outer, c.outer)) {
            return p;
        }
    }
    return std::nullopt;
}

}  // namespace vantaro
