// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <optional>

#include "common/key_combo.h"

namespace vantaro {

// A key combination as the settings store it: {"keyCode", "modifiers", "display"}.
namespace KeyComboJson {

// Any member missing, of the wrong type or out of range reads as none.
std::optional<KeyCombo> decode(const QJsonValue& value);
QJsonObject encode(const KeyCombo& keys);

}  // namespace KeyComboJson

}  // namespace vantaro
