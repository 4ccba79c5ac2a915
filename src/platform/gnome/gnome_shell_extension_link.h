// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QList>
#include <QRect>
#include <QSize>

#include "platform/bus_object.h"
#include "platform/compositor_call_receiver.h"
#include "platform/compositor_trail_effect.h"
#include "platform/gnome/cogl_trail_rectangles.h"
#include "platform/screen_list.h"
#include "platform/trail_canvas.h"

namespace vantaro {

class SessionBusService;

// What ShowTrail carries of a monitor's frame (a((iiii)(iiii)dba(udddddu)ay(iiii)(ii)ay)).
struct ShellTrailDraw {
    uint variant = 0;
    double red = 0, green = 0, blue = 0, alpha = 0;
    double glowSigma = 0;
    uint rectangles = 0;
};
struct ShellTrailPart {
    QRect clip;
    QRect bounds;
    double unit = 1;
    bool additive = true;
    QList<ShellTrailDraw> draws;
    QByteArray coordinates;
    // The letter flash: where it lies in the stage, its size in pixels and its pixels
    // (premultiplied, native ARGB32, rows one after the other); all empty without one.
    QRect flashRect;
    QSize flashSize{0, 0};
    QByteArray flashPixels;
};
QDBusArgument& operator<<(QDBusArgument& out, const ShellTrailDraw& draw);
const QDBusArgument& operator>>(const QDBusArgument& in, ShellTrailDraw& draw);
QDBusArgument& operator<<(QDBusArgument& out, const ShellTrailPart& part);
const QDBusArgument& operator>>(const QDBusArgument& in, ShellTrailPart& part);

// Vantaro's GNOME Shell extension (gnome-extension/), over the session bus: the gesture modifier
// goes to the extension's object on the Shell's connection; its strokes arrive on the program's
// own object, and only those from the current owner of the Shell's name are heard, as are the
// presses of the toggle key the extension holds (GnomeShellHotKey). While the trail is on, the
// extension sends where the pointer is, at most once a frame and only while it moves; the
// program makes the trail's frames from it and the Shell draws them (the TrailCanvas), each a
// set of rectangles (CoglTrailRectangles) shaded as the KWin effect shades. The trail's look is
// the program's, so its settings go nowhere.
class GnomeShellExtensionLink final : public CompositorTrailEffect, public TrailCanvas {
    Q_OBJECT

public:
    static constexpr char shellService[] = "org.gnome.Shell";
    static constexpr char extensionUuid[] = "vantaro@invalid.vantaro";
    static constexpr char extensionPath[] = "/invalid/vantaro/Vantaro/ShellExtension";
    static constexpr char extensionInterface[] = "invalid.vantaro.Vantaro.ShellExtension1";
    static constexpr BusObject extension{shellService, extensionPath, extensionInterface};

    // Serves the program's side on `service`'s object; call before the service claims its name.
    GnomeShellExtensionLink(SessionBusService& service, QDBusConnection bus,
                            QObject* parent = nullptr);

    // Whether GNOME Shell owns its name on `bus`.
    static bool shellIsRunning(const QDBusConnection& bus);
    // Whether the extension's object answers in the running Shell (it is installed and enabled).
    static bool extensionAnswers(const QDBusConnection& bus);

    // The extension is only made when it answers.
    Availability makeAvailable() override { return Availability::running; }
    void setEnabled(bool enabled) override;
    void setStyle(const CompositorTrailSettings::Values& style) override;
    void setGestureModifier(std::uint64_t modifier) override;
    // The parts' clips and origins are in the Shell's stage. Sent without waiting for a reply.
    void show(std::span<const Part> parts) override;
    // Where a screen lies in the Shell's stage: pixels in Mutter's physical layout, points in
    // its logical one, with the screen's top-left corner where Qt places it.
    static Part placement(const ScreenInfo& screen);

signals:
    // The pointer moved there (stage pixels) while the trail is on.
    void pointerMoved(QPointF stage);
    void toggleKeyPressed();

private:
    QDBusConnection bus_;
    CompositorCallReceiver calls_;
    CoglTrailRectangles rectangles_;
};

}  // namespace vantaro

Q_DECLARE_METATYPE(vantaro::ShellTrailDraw)
Q_DECLARE_METATYPE(vantaro::ShellTrailPart)
