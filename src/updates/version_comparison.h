// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <compare>
#include <string_view>

namespace vantaro {

// Compares two version texts the way people read them: runs of digits by their numeric value,
// every other character literally. So "1.10.0" is newer than "1.9.2" and "1.3.10" newer than
// "1.3.5"; identical texts are equal.
std::strong_ordering compareVersions(std::string_view a, std::string_view b);

// Whether `text` is a release version: one to four dot-separated numbers ("2", "1.4.0",
// "1.2.3.4"), at most 32 characters.
bool isReleaseVersion(std::string_view text);

}  // namespace vantaro
