// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <QPoint>
#include <QRect>

#include "platform/bus_object.h"
#include "platform/compositor_call_receiver.h"
#include "platform/compositor_trail_effect.h"

namespace vantaro {

class SessionBusService;

// Vantaro's GNOME Shell extension (gnome-extension/), over the session bus: the gesture modifier
// goes to the extension's object on the Shell's connection; its strokes arrive on the program's
// own object, and only those from the current owner of the Shell's name are heard, as are the
// presses of the toggle key the extension holds (GnomeShellHotKey). The program draws the trail
// itself, on overlay windows the extension keeps above everything; while the trail is on, the
// extension sends where the pointer is, at most once a frame and only while it moves, and before
// each frame the program says which part of the overlay may show lit pixels. The trail's look is
// the program's, so its settings go nowhere.
class GnomeShellExtensionLink final : public CompositorTrailEffect {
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
    // Tells the extension which part of the overlay at `corner` may show lit pixels (device
    // pixels within it; empty: none), for the Shell to paint only that part of it; the extension
    // is told it in the Shell's stage.
    void showOverlayPart(QPoint corner, QRect part);

signals:
    // The pointer moved there (stage pixels) while the trail is on.
    void pointerMoved(QPointF stage);
    void toggleKeyPressed();

private:
    QDBusConnection bus_;
    CompositorCallReceiver calls_;
};

}  // namespace vantaro
