// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "settings/json_members.h"

#include <QJsonValue>

namespace vantaro::JsonMembers {

// Each reader checks the JSON type before converting, because Qt's conversions would otherwise
// turn a missing or mistyped member into an empty string or false. A missing member reads as
// undefined and fails the same check.
std::optional<std::string> string(const QJsonObject& o, const char* name) {
    const QJsonValue v = o.value(QLatin1String(name));
    if (!v.isString()) {
        return std::nullopt;
    }
    return v.toString().toStdString();
}

std::optional<bool> boolean(const QJsonObject& o, const char* name) {
    const QJsonValue v = o.value(QLatin1String(name));
    if (!v.isBool()) {
        return std::nullopt;
    }
    return v.toBool();
}

std::optional<std::uint64_t> wholeNumber(const QJsonObject& o, const char* name,
                                         std::uint64_t maximum) {
    const QJsonValue v = o.value(QLatin1String(name));
    if (!v.isDouble()) {
        return std::nullopt;
    }
    // A fraction such as 2.5 gives the fallback -1, so it is refused together with negatives.
    const qint64 n = v.toInteger(-1);
    if (n < 0 || std::uint64_t(n) > maximum) {
        return std::nullopt;
    }
    return std::uint64_t(n);
}

}  // namespace vantaro::JsonMembers
