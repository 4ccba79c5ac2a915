// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/modifier_monitor.h"

#include "common/modifier_mask.h"
#include "platform/pointer_query.h"

namespace vantaro {

PolledModifierMonitor::PolledModifierMonitor(PointerQuery& pointer, QObject* parent)
    : ModifierMonitor(parent), pointer_(pointer) {
    // Read before the timer starts, so modifiers already held are the starting state and cause no
    // changed().
    flags_ = pointer_.query().modifierFlags & ModifierMask::relevant;
    timer_.setInterval(pollMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &PolledModifierMonitor::poll);
    timer_.start();
}

void PolledModifierMonitor::poll() {
    const std::uint64_t flags = pointer_.query().modifierFlags & ModifierMask::relevant;
    // A press and release that both fall between two polls go unnoticed.
    if (flags == flags_)
        return;
    // Stored before the signal, so a directly connected slot sees the new mask.
    flags_ = flags;
    emit changed();
}

}  // namespace vantaro
