// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gestures/stroke_capture.h"

class QDBusMessage;

namespace vantaro {

class SessionBusService;

// The calls a compositor plugin (the KWin effect, the GNOME Shell extension) makes on the
// program's object, on interface `programInterface`:
//   TrailEffectReady()                 the plugin was (re)loaded and knows nothing yet
//   StrokeUnderWay(u modifier)         a stroke got under way with this ModifierMask bit held
//   StrokeFinished(u modifier, ad xyt) the stroke's samples: x, y (global logical pixels, y
//                                      down) and monotonic seconds, one after the other
//   ToggleKeyPressed()                 the toggle key the plugin holds for the program was
//                                      pressed (the GNOME Shell extension's)
//   PointerMoved(d x, d y)             where the pointer is now (stage pixels), while the trail
//                                      is followed
// Only calls from the current owner of the compositor's bus name are heard; anyone else's are
// refused with org.freedesktop.DBus.Error.AccessDenied. The owner is asked for once and then
// followed through the bus's NameOwnerChanged signals.
class CompositorCallReceiver final : public QObject {
    Q_OBJECT

public:
    static constexpr char programInterface[] = "invalid.vantaro.Vantaro.Compositor1";

    // Serves the interface on `service`'s object, hearing only the owner of `compositorName`;
    // create it before the service claims its name.
    CompositorCallReceiver(SessionBusService& service, QDBusConnection bus, QString compositorName,
                           QObject* parent = nullptr);
    ~CompositorCallReceiver() override;

signals:
    void ready();
    void strokeUnderWay(std::uint64_t modifier);
    void strokeFinished(std::uint64_t modifier, const std::vector<StrokeCapture::Sample>& samples);
    void toggleKeyPressed();
    void pointerMoved(QPointF position);

private:
    class Handler;

    void handle(const QDBusMessage& message);
    // The unique name that owns the compositor's name now; empty when none does.
    QString compositorOwner();

    QDBusConnection bus_;
    QString compositorName_;
    QDBusServiceWatcher ownerWatcher_;
    std::optional<QString> owner_;  // none: not asked yet
    std::unique_ptr<Handler> handler_;
    SessionBusService& service_;
};

}  // namespace vantaro
