// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "settings_message.h"

#include <QDBusVariant>
#include <cmath>

namespace vantaro::SettingsMessage {

// Walks the map once, unwraps at most one D-Bus variant layer per value, then picks the conversion
// by the value's own type, so the text "1" stays text and never becomes a number or a flag.
CompositorTrailSettings::Values values(const QVariantMap& map) {
    CompositorTrailSettings::Values values;
    for (auto it = map.begin(); it != map.end(); ++it) {
        QVariant v = it.value();
        if (v.userType() == qMetaTypeId<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
        const std::string name = it.key().toStdString();
        switch (v.userType()) {
            case QMetaType::Bool:
                values[name] = v.toBool();
                break;
            // Whole numbers take the same path as doubles, so an Int 3 is handed over as 3.0.
            case QMetaType::Double:
            case QMetaType::Int:
            case QMetaType::UInt:
                if (std::isfinite(v.toDouble()))
                    values[name] = v.toDouble();
                break;
            case QMetaType::QString:
                values[name] = v.toString().toStdString();
                break;
            default:
                break;
        }
    }
    return values;
}

}  // namespace vantaro::SettingsMessage
