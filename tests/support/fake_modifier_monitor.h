// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include "platform/modifier_monitor.h"

namespace vantaro {

// In-memory stand-in for tests.
class FakeModifierMonitor final : public ModifierMonitor {
    Q_OBJECT

public:
    using ModifierMonitor::ModifierMonitor;

    std::uint64_t modifierFlags() const override { return flags_; }
    void setModifierFlags(std::uint64_t flags) {
        flags_ = flags;
        emit changed();
    }

private:
    std::uint64_t flags_ = 0;
};

}  // namespace vantaro
