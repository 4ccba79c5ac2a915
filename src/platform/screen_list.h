// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QScreen>
#include <QString>
#include <vector>

#include "platform/desktop_frame.h"

namespace vantaro {

// One screen, in the window system's order.
struct ScreenInfo {
    QString name;
    QRectF frame;    // global points, y up: x, y is the lower-left corner
    QRect geometry;  // Qt's logical geometry (y down), where a window covering it is placed
    QPointer<QScreen> screen;   // Qt's screen object; null for fakes
    double refreshRate = 60.0;  // Hz; 60 when the screen does not say
};

// The screen list and its changes (a screen added or removed, or its geometry changed).
class ScreenList : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual std::vector<ScreenInfo> screens() const = 0;

signals:
    void changed();
};

// Qt's screens (RandR monitors on X11).
class QtScreenList final : public ScreenList {
    Q_OBJECT

public:
    explicit QtScreenList(QObject* parent = nullptr);
    std::vector<ScreenInfo> screens() const override;
    // Qt's screens with their device pixel ratios, the primary one first (none without one).
    static std::vector<DesktopFrame::ScreenScale> scales();
    // The screen's geometry: its top-left corner in device pixels, its size in points. Qt on
    // Wayland takes it from xdg-output, whose size Mutter's physical layout (GNOME's default)
    // gives in pixels; Qt 6.4, and later releases without Qt's own workaround, then make a screen
    // at a scale above 1 that much too large. A screen as large as the mode its monitor shows
    // (as Mutter says) is that mode in points, as later Qt has it.
    static QRect geometryOf(const QScreen* screen);

private:
    void watch(QScreen* screen);
};

}  // namespace vantaro
