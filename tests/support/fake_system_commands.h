// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "platform/system_commands.h"

namespace vantaro {

// In-memory stand-in for tests: records the calls by name.
class FakeSystemCommands final : public SystemCommands {
public:
    void toggleMute() override { calls.append(QStringLiteral("toggleMute")); }
    void lockScreen() override { calls.append(QStringLiteral("lockScreen")); }
    QStringList calls;
};

}  // namespace vantaro
