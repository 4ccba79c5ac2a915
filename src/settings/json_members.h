// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QJsonObject>
#include <cstdint>
#include <optional>
#include <string>

namespace vantaro {

// Typed reads of one member of a stored JSON object: none when the member is missing or of
// another type.
namespace JsonMembers {

std::optional<std::string> string(const QJsonObject& o, const char* name);
std::optional<bool> boolean(const QJsonObject& o, const char* name);
// A whole number within [0, maximum].
std::optional<std::uint64_t> wholeNumber(const QJsonObject& o, const char* name,
                                         std::uint64_t maximum);

}  // namespace JsonMembers

}  // namespace vantaro
