#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantaro {

// The display text of a key combination: modifier symbols followed by the key's name ("⌘W",
// "⌃⌥⌘Q", "Space").
namespace KeyNames {

// "⌃", "⌥", "⇧", "⌘" in that order, each when its ModifierMask bit is set.
std::string symbols(std::uint64_t modifiers);
// Return, Tab, Space, Delete, Forward Delete and the arrows by their names; any other key by
// the characters it types (Shift applied, other modifiers ignored), upper-cased; "?" when it
// types nothing.
std::string keyName(std::uint16_t keyCode, std::string_view characters);
// The characters a keysym types (UTF-8); empty for keys that type nothing.
std::string characters(std::uint32_t keysym);

}  // namespace KeyNames

}  // namespace vantaro
