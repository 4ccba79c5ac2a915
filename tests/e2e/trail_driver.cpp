// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// The live trail with a line-based control on standard input, for the end-to-end tests and
// the CPU measurements: it runs exactly what the program runs for the trail, and lets a test
// flip live flags and read the frame counter.
//
//   enabled 0|1   hidden 0|1   flash X Y   status   quit
//
// "flash X Y" shows the flash of a recognised "P" beside (X, Y) (global points, y up) now.
//
// "status" answers "frames=N running=N overlays=N visible=N damaged=N lit=N shaped=N
// framecpu=N drawcpu=N" on standard output: damaged and lit are the device pixels repainted, and
// lit after the repaints, and framecpu and drawcpu the processor time in microseconds the frames
// took and drawing the trail took of it, summed over the frames of the overlays there are;
// shaped counts the overlays drawn solid on shaped windows (no compositing manager). Without input
// it just runs, so scripts/idle-cpu can measure it.

#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "app/live_trail.h"
#include "common/media_clock.h"
#include "platform/overlay_window.h"
#include "platform/session_watcher.h"
#include "platform/x11/x11_compositor_monitor.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"

namespace {

void runCommand(const std::string& line, vantaro::AppState& state, vantaro::LiveTrail& trail) {
    const std::string command = line.substr(0, line.find(' '));
    const bool on = !line.empty() && line.back() == '1';
    if (command == "quit") {
        QApplication::quit();
    } else if (command == "enabled") {
        state.setEnabled(on);
    } else if (command == "hidden") {
        state.setOverlayHidden(on);
    } else if (command == "flash") {
        std::istringstream arguments(line.substr(command.size()));
        double x = 0, y = 0;
        if (arguments >> x >> y)
            state.setGestureFlash(vantaro::GestureFlash{"P", {x, y}, vantaro::mediaTime()});
    } else if (command == "status") {
        const vantaro::TrailWindowController& controller = trail.controller();
        int visible = 0, shaped = 0;
        std::int64_t damaged = 0, lit = 0;
        double frameTime = 0, drawingTime = 0;
        for (const auto& overlay : controller.overlays()) {
            visible += overlay.window->isVisible() ? 1 : 0;
            shaped += overlay.window->isShaped() ? 1 : 0;
            damaged += overlay.trailView->damagedPixels();
            lit += overlay.trailView->litPixels();
            frameTime += overlay.trailView->frameTime();
            drawingTime += overlay.trailView->drawingTime();
        }
        std::cout << "frames=" << controller.framesRun()
                  << " running=" << controller.runningTrailViews()
                  << " overlays=" << controller.overlays().size() << " visible=" << visible
                  << " damaged=" << damaged << " lit=" << lit << " shaped=" << shaped
                  << " framecpu=" << std::llround(frameTime * 1e6)
                  << " drawcpu=" << std::llround(drawingTime * 1e6) << std::endl;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    vantaro::FileSettingsStore store;
    vantaro::AppState state(store);
    vantaro::X11CompositorMonitor compositor;
    vantaro::LogindSessionWatcher session;
    vantaro::LiveTrail trail(state, compositor, session);
    trail.start();
    for (const auto& overlay : trail.controller().overlays())
        overlay.trailView->setCounting(true);

    // Raw reads: several commands may arrive in one chunk, and a buffered stream would keep
    // all but the first from the notifier.
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            // No control (standard input closed or empty): keep showing the trail.
            input.setEnabled(false);
            return;
        }
        pending.append(chunk, size_t(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            runCommand(line, state, trail);
        }
    });
    return QApplication::exec();
}
