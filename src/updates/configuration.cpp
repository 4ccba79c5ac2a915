// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "updates/configuration.h"

#include <QtGlobal>

namespace vantaro::Configuration {

// Resolves the service address and the version afresh at every call, caching nothing; it tests
// whether a variable exists rather than whether it holds text, and the address may still come back
// as none from serviceBase.
std::optional<WebAddress> apiBaseURL() {
    const QByteArray text = qEnvironmentVariableIsSet(kApiBaseURLVariable)
                                ? qgetenv(kApiBaseURLVariable)
                                : QByteArray(VANTARO_UPDATE_BASE_URL);
    return WebAddress::serviceBase(text.toStdString());
}

QString appVersion() {
    if (qEnvironmentVariableIsSet(kAppVersionVariable)) {
        return qEnvironmentVariable(kAppVersionVariable);
    }
    return QStringLiteral(VANTARO_VERSION);
}

}  // namespace vantaro::Configuration
