// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QRectF>
#include <functional>

#include "actions/gesture_actions.h"
#include "actions/gesture_settings.h"
#include "app/compositor_trail.h"
#include "common/media_clock.h"
#include "e2e/letter_p.h"
#include "gestures/gesture_controller.h"
#include "gestures/gesture_template_store.h"
#include "platform/session_bus_service.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "support/fake_default_applications.h"
#include "support/fake_gesture_platform.h"
#include "support/fake_modifier_monitor.h"
#include "support/fake_pointer_query.h"

namespace vantaro::e2e {

// The program's objects over a test session's bus, with the platform's actions faked and the
// compositor's plugin reached through `Link`; the pointer and modifiers of X11 are not there, so
// the controller samples nothing itself.
template <typename Link>
struct CompositorProgram : FakeGesturePlatform {
    CompositorProgram(const QDBusConnection& bus, QRectF primaryScreen)
        : bus(bus), primary(primaryScreen) {}

    QDBusConnection bus;
    QRectF primary;
    SessionBusService service{bus, "compositor-test"};
    Link effect{service, bus};
    MemorySettingsStore defaults;
    AppState state{defaults};
    FakeDefaultApplications defaultApplications;
    GestureSettings gestures{defaults, defaultApplications};
    FakePointerQuery pointer;
    FakeModifierMonitor modifiers;
    GestureTemplateStore handwriting{QString()};
    GestureController controller{pointer, modifiers, handwriting,
                                 [this](const GestureBinding& binding, AppState& target) {
                                     actions.perform(binding, target);
                                 },
                                 &mediaTime};
    CompositorTrail trail{{effect, state, gestures, controller}, [this] { return primary; }};
};

// Runs the event loop for `ms`, for the calls that came in meanwhile.
inline void serveFor(int ms) {
    QDeadlineTimer settle(ms);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Handles this process's events until `done` holds, for at most `ms`; whether it held.
inline bool serveUntil(const std::function<bool()>& done, int ms = 15000) {
    for (QDeadlineTimer deadline(ms); !done();
         QCoreApplication::processEvents(QEventLoop::AllEvents, 50)) {
        if (deadline.hasExpired())
            return false;
    }
    return true;
}

}  // namespace vantaro::e2e
