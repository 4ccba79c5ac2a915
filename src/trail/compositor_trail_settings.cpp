// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "trail/compositor_trail_settings.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vantaro {

namespace {

// "#rrggbbaa", hex digits in either case.
std::optional<Rgba> parseColor(const std::string& text) {
    // The length test comes first, so the loops below can index characters 1 to 8 without a
    // further bounds check.
    if (text.size() != 9 || text[0] != '#')
        return std::nullopt;
    double channels[4];
    // Channel c takes the two digits at positions 1 + 2c and 2 + 2c, so alpha (c = 3) is read from
    // positions 7 and 8.
    for (int c = 0; c < 4; ++c) {
        int value = 0;
        for (int d = 0; d < 2; ++d) {
            const char ch = text[1 + 2 * c + d];
            int digit = 0;
            if (ch >= '0' && ch <= '9')
                digit = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                digit = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                digit = ch - 'A' + 10;
            else
                return std::nullopt;
            // The high digit comes first: "80" gives 8, then 8 * 16 + 0 = 128, stored as 128 /
            // 255, about 0.502.
            value = value * 16 + digit;
        }
        channels[c] = value / 255.0;
    }
    return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

// The inverse of parseColor for channels that are whole 255ths; others move to the nearest such
// step.
std::string formatColor(const Rgba& color) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (const double channel : {color.r, color.g, color.b, color.a}) {
        // Finiteness is tested before clamping because a NaN would pass through std::clamp and
        // reach lround. An infinite channel also becomes 0, not 1.
        const double level = std::isfinite(channel) ? std::clamp(channel, 0.0, 1.0) : 0.0;
        // The level is at most 1, so the value stays within 0 to 255 and both digit indices below
        // within 0 to 15.
        const int value = int(std::lround(level * 255.0));
        text += digits[value / 16];
        text += digits[value % 16];
    }
    return text;
}

// Both bounds are themselves accepted.
struct Range {
    double lowest;
    double highest;
};

}  // namespace

// Each entry is judged by itself, so a rejected one doesn't undo or stop the others.
int CompositorTrailSettings::apply(const Values& values) {
    int taken = 0;
    auto number = [&](const char* name, Range range, double& target) {
        const auto it = values.find(name);
        if (it == values.end())
            return;
        // The kind must match exactly: a bool under a number's name isn't converted, it is
        // skipped.
        const double* v = std::get_if<double>(&it->second);
        if (v && std::isfinite(*v) && *v >= range.lowest && *v <= range.highest) {
            target = *v;
            ++taken;
        }
    };
    auto flag = [&](const char* name, bool& target) {
        const auto it = values.find(name);
        if (it == values.end())
            return;
        if (const bool* v = std::get_if<bool>(&it->second)) {
            target = *v;
            ++taken;
        }
    };
    auto color = [&](const char* name, Rgba& target) {
        const auto it = values.find(name);
        if (it == values.end())
            return;
        if (const std::string* v = std::get_if<std::string>(&it->second)) {
            // Parsing goes into a temporary, so an unreadable text leaves the whole target colour
            // untouched.
            if (const std::optional<Rgba> c = parseColor(*v)) {
                target = *c;
                ++taken;
            }
        }
    };
    // The Trail tab's ranges, with room to spare.
    number("baseWidth", {1, 64}, style.baseWidth);
    number("glowSize", {0, 200}, style.glowSize);
    number("taper", {0, 1}, style.taper);
    number("trailLength", {1, 500}, trailLength);
    number("linger", {0.01, 10}, linger);
    number("smoothness", {0, 1}, smoothness);
    flag("sparks", sparks);
    flag("highContrast", style.highContrast);
    color("core", style.core);
    color("inner", style.inner);
    color("mid", style.mid);
    color("outer", style.outer);
    if (const auto it = values.find("preset"); it != values.end()) {
        if (const std::string* v = std::get_if<std::string>(&it->second)) {
            // An empty name is the custom colours; an unknown one is left out.
            const std::optional<Preset> preset = presetFromRawValue(*v);
            // For an empty name that matches no preset this stores an empty optional, which clears
            // the preset and still counts as taken.
            if (preset || v->empty()) {
                style.preset = preset;
                ++taken;
            }
        }
    }
    // Both derived fields follow from the preset and trail length, so they are recomputed after
    // those are settled, on every call and outside the count.
    style.coreWidthFraction = TrailStyle::coreWidthFractionFor(style.preset);
    style.maxDistance = TrailStyle::lengthCap(trailLength);
    return taken;
}

// The names must stay in step with those apply looks up. The derived width fraction and maximum
// distance are omitted because apply recomputes them.
CompositorTrailSettings::Values CompositorTrailSettings::values() const {
    return {{"baseWidth", style.baseWidth},
            {"glowSize", style.glowSize},
            {"taper", style.taper},
            {"trailLength", trailLength},
            {"linger", linger},
            {"smoothness", smoothness},
            {"sparks", sparks},
            {"highContrast", style.highContrast},
            {"core", formatColor(style.core)},
            {"inner", formatColor(style.inner)},
            {"mid", formatColor(style.mid)},
            {"outer", formatColor(style.outer)},
            {"preset", style.preset ? std::string(rawValue(*style.preset)) : std::string()}};
}

}  // namespace vantaro
