// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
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
// Only calls from the current owner of the compositor's bus name are heard; anyone else's are
// refused with org.freedesktop.DBus.Error.AccessDenied.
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

private:
    class Handler;

    void handle(const QDBusMessage& message);

    QDBusConnection bus_;
    QString compositorName_;
    std::unique_ptr<Handler> handler_;
    SessionBusService& service_;
};

}  // namespace vantaro
