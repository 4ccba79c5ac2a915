// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QPointF>

#include "platform/pointer_motion_watcher.h"
#include "platform/pointer_query.h"

namespace vantaro {

class GnomeShellExtensionLink;

// The pointer as Vantaro's GNOME Shell extension sends it while the trail is on: at most one
// position a frame, and only while it moves. Between positions the last one stands. The
// extension's positions are in the Shell's stage: pixels in Mutter's physical layout, which Qt's
// screens give the place of (each screen's top-left corner in them, its size in points), and
// points in its logical layout, as Qt's screens are.
class GnomeShellPointer final : public PointerMotionWatcher, public PointerQuery {
    Q_OBJECT

public:
    explicit GnomeShellPointer(GnomeShellExtensionLink& link, QObject* parent = nullptr);

    PointerSnapshot query() override { return last_; }

private:
    void take(QPointF stage);

    PointerSnapshot last_;
};

}  // namespace vantaro
