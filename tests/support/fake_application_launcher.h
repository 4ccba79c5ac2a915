// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QList>

#include "platform/application_launcher.h"

namespace vantaro {

// In-memory stand-in for tests: records the applications.
class FakeApplicationLauncher final : public ApplicationLauncher {
public:
    void launch(const QUrl& application) override { launched.append(application); }
    QList<QUrl> launched;
};

}  // namespace vantaro
