// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// Runs the gesture controller on $DISPLAY with the program's own pointer and modifier sources
// and trains the letter given as the only argument, bound to "Next preset". Prints "ready" once
// sampling runs, "samples N" after each kept sample and "trained" once the samples are stored;
// afterwards it recognises strokes and prints "recognised X" for each letter it flashes.
#include <QApplication>
#include <QTextStream>

#include "actions/gesture_settings.h"
#include "common/media_clock.h"
#include "gestures/gesture_controller.h"
#include "gestures/gesture_template_store.h"
#include "platform/default_applications.h"
#include "platform/x11/x11_modifier_monitor.h"
#include "platform/x11/x11_pointer_query.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "support/fake_default_applications.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    using namespace vantaro;
    const std::string letter = argv[1];
    MemorySettingsStore store;
    AppState state(store);
    FakeDefaultApplications defaultApplications;
    GestureSettings gestures(store, defaultApplications);
    // A letter without an action is not flashed; give it a harmless one.
    gestures.update(letter, [](GestureBinding& binding) {
        binding.enabled = true;
        binding.kind = GestureActionKind::nextPreset;
    });
    X11PointerQuery pointer;
    X11ModifierMonitor modifiers;
    GestureTemplateStore handwriting;
    GestureController controller(
        pointer, modifiers, handwriting, [](const GestureBinding&, AppState&) {}, &mediaTime);

    QTextStream out(stdout);
    const auto say = [&out](const QString& line) {
        out << line << '\n';
        out.flush();
    };
    std::size_t samples = 0;
    bool trained = false;
    std::optional<GestureFlash> shown;
    QObject::connect(&controller, &GestureController::changed, [&] {
        if (controller.trainingSamples().size() > samples)
            say(QStringLiteral("samples %1").arg(controller.trainingSamples().size()));
        samples = controller.trainingSamples().size();
        if (!trained && !controller.trainingLetter() && controller.userStrokes().count(letter)) {
            trained = true;
            say(QStringLiteral("trained"));
        }
    });
    QObject::connect(&state, &AppState::changed, [&] {
        if (state.gestureFlash() && state.gestureFlash() != shown)
            say(QStringLiteral("recognised %1")
                    .arg(QString::fromStdString(state.gestureFlash()->letter)));
        shown = state.gestureFlash();
    });
    controller.start(state, gestures);
    controller.startTraining(letter);
    say(QStringLiteral("ready"));
    return QApplication::exec();
}
