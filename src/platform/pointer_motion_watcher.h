// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>

namespace vantaro {

// Tells when the pointer moves anywhere on the desktop, in any application. Motion is watched
// only while something is connected to moved(): nobody listening costs nothing.
class PointerMotionWatcher : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // At most once per batch of motion events, on the main thread.
    void moved();
};

}  // namespace vantaro
