// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <string>
#include <string_view>

namespace vantaro {

// Locale-independent text operations on UTF-8, the same wherever the program runs. Malformed
// UTF-8 bytes read as U+FFFD.
namespace UnicodeText {

// Full Unicode case mapping without context or language rules ("İ" lower-cases to "i̇",
// "ß" upper-cases to "SS").
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);

// Without white space and line breaks at either end (tabs, spaces of every width, line and
// paragraph separators, next line).
std::string trimmed(std::string_view text);

// Whether the text is well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool isValidUtf8(std::string_view text);

// One code point as UTF-8; surrogates and values past U+10FFFF become U+FFFD.
std::string utf8(char32_t codePoint);

}  // namespace UnicodeText

}  // namespace vantaro
