// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/modifier_monitor.h"

namespace vantaro {

class PointerQuery;
class XcbEventConnection;

// XKB state notifications on a connection of our own.
class X11ModifierMonitor final : public ModifierMonitor {
    Q_OBJECT

public:
    // An empty display name means $DISPLAY.
    explicit X11ModifierMonitor(const QString& displayName = {}, QObject* parent = nullptr);
    ~X11ModifierMonitor() override;

    std::uint64_t modifierFlags() const override { return flags_; }
    // False when the server has no XKB extension: then nothing is ever reported.
    bool isFollowing() const { return following_; }

private:
    void update(std::uint16_t xMods);

    std::unique_ptr<XcbEventConnection> connection_;
    std::uint64_t flags_ = 0;
    bool following_ = false;
};

// XKB's notifications where the server has XKB, else the polled pointer query.
std::unique_ptr<ModifierMonitor> makeModifierMonitor(PointerQuery& pointer);

}  // namespace vantaro
