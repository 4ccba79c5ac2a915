// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace vantaro {

// Tells when the pointer moves anywhere on the desktop, in any application.
class PointerMotionWatcher : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // At most once per batch of motion events, on the main thread.
    void moved();
};

// XInput2 raw motion (XI_RawMotion selected on the root window), read by a native event filter
// on Qt's own X connection.
class X11PointerMotionWatcher final : public PointerMotionWatcher,
                                      private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit X11PointerMotionWatcher(QObject* parent = nullptr);
    ~X11PointerMotionWatcher() override;
    // False when the server has no XInput2 (the idle poll still finds movement).
    bool isWatching() const { return opcode_ != 0; }

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    int opcode_ = 0;
    bool deliveryPending_ = false;
};

}  // namespace vantaro
