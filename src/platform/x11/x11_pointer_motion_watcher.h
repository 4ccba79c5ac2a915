// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include "platform/pointer_motion_watcher.h"

struct xcb_connection_t;

namespace vantaro {

// XInput2 raw motion (XI_RawMotion selected on the root window while moved() has receivers),
// read by a native event filter on Qt's own X connection.
class X11PointerMotionWatcher final : public PointerMotionWatcher,
                                      private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit X11PointerMotionWatcher(QObject* parent = nullptr);
    ~X11PointerMotionWatcher() override;
    // False when the server has no XInput2 (the idle poll still finds movement).
    bool isWatching() const { return opcode_ != 0; }

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // Selects raw motion while moved() has receivers, and none otherwise (soon: once the
    // connection being made or taken away is done with).
    void followReceivers();
    void followReceiversSoon();

    xcb_connection_t* connection_ = nullptr;
    int opcode_ = 0;
    bool selected_ = false;
    bool followPending_ = false;
    bool deliveryPending_ = false;
};

}  // namespace vantaro
