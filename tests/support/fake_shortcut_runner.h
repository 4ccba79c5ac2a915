// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QStringList>

#include "platform/shortcut_runner.h"

namespace vantaro {

// In-memory stand-in for tests: records the names it was asked to run.
class FakeShortcutRunner final : public ShortcutRunner {
public:
    void run(const QString& name) override { names.append(name); }
    QStringList names;
};

}  // namespace vantaro
