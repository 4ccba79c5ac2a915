// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>

#include "platform/bus_object.h"
#include "platform/compositor_call_receiver.h"
#include "platform/compositor_trail_effect.h"

namespace vantaro {

class SessionBusService;

// The trail effect inside KWin, over the session bus: orders go to the effect on KWin's
// connection; the effect's calls arrive on the program's own object, and only those from the
// current owner of KWin's name are heard.
class KWinTrailEffectLink final : public CompositorTrailEffect {
    Q_OBJECT

public:
    static constexpr char kwinService[] = "org.kde.KWin";
    static constexpr char effectPath[] = "/invalid/vantaro/Vantaro/TrailEffect";
    static constexpr char effectInterface[] = "invalid.vantaro.Vantaro.TrailEffect1";
    static constexpr BusObject effect{kwinService, effectPath, effectInterface};

    // Serves the program's side on `service`'s object; call before the service claims its name.
    KWinTrailEffectLink(SessionBusService& service, QDBusConnection bus, QObject* parent = nullptr);

    // Whether KWin owns its name on `bus`.
    static bool kwinIsRunning(const QDBusConnection& bus);

    // KWin's org.kde.kwin.Effects on /Effects: isEffectLoaded, then listOfEffects (every
    // effect whose metadata KWin found) and loadEffect, which fails for a plugin built for
    // another KWin version (its factory's interface id carries the version it was built for).
    Availability makeAvailable() override;
    void setEnabled(bool enabled) override;
    void setStyle(const CompositorTrailSettings::Values& style) override;
    void setGestureModifier(std::uint64_t modifier) override;

private:
    static constexpr int answerMilliseconds = 5000;

    void call(const char* method, const QVariant& argument);

    QDBusConnection bus_;
    CompositorCallReceiver calls_;
};

}  // namespace vantaro
