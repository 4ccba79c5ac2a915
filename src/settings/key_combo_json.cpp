// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "settings/key_combo_json.h"

#include <QString>
#include <cstdint>
#include <limits>

#include "settings/json_members.h"

namespace vantaro::KeyComboJson {

// Converts a key combination to and from its stored JSON object, accepting it only when all three
// members read correctly, so no half-filled combination gets out.
std::optional<KeyCombo> decode(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    // The limit makes the narrowing cast below lossless: 65535 passes, 65536 is refused.
    const auto keyCode =
        JsonMembers::wholeNumber(o, "keyCode", std::numeric_limits<std::uint16_t>::max());
    // Bounded by the largest value that the qint64 written by encode can hold.
    const auto modifiers =
        JsonMembers::wholeNumber(o, "modifiers", std::numeric_limits<std::int64_t>::max());
    const auto display = JsonMembers::string(o, "display");
    if (!keyCode || !modifiers || !display) {
        return std::nullopt;
    }
    return KeyCombo{std::uint16_t(*keyCode), *modifiers, *display};
}

QJsonObject encode(const KeyCombo& keys) {
    return QJsonObject{{"keyCode", int(keys.keyCode)},
                       {"modifiers", qint64(keys.modifiers)},
                       {"display", QString::fromStdString(keys.display)}};
}

}  // namespace vantaro::KeyComboJson
