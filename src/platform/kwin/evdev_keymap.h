// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xkb_context;
struct xkb_keymap;

namespace vantaro {

// A keyboard map as the compositor uses it, read for pressing keys by their Linux input (evdev)
// codes: which key gives a keysym, which keys are the modifiers, which key gives nothing.
class EvdevKeymap {
public:
    // The map in XKB's text form, as a Wayland seat hands it to its clients; none when it does
    // not parse.
    static std::optional<EvdevKeymap> fromText(const std::string& text);
    // The map these XKB names compile to (empty names: the system's default, usually "us").
    static std::optional<EvdevKeymap> fromNames(const std::string& layout,
                                                const std::string& variant = {});

    // The lowest key that gives `keysym` in any layout and level, as the X server's own search
    // through its map finds it; none when no key does.
    std::optional<std::uint32_t> code(std::uint32_t keysym) const;
    // The key of one ModifierMask bit: the first key that gives its left-hand keysym, else its
    // right-hand one.
    std::optional<std::uint32_t> modifierCode(std::uint64_t modifier) const;
    // The keys, in order, of the ModifierMask bits in `modifiers` that have a key; bits outside
    // the four masks are ignored.
    std::vector<std::uint32_t> modifierCodes(std::uint64_t modifiers) const;
    // The highest key without any symbol in any layout and level, among those that X11 clients
    // can be told of too; none when every such key has one.
    std::optional<std::uint32_t> codeWithoutSymbol() const;

private:
    // Takes over the reference.
    explicit EvdevKeymap(xkb_keymap* keymap);

    std::shared_ptr<xkb_keymap> keymap_;
};

}  // namespace vantaro
