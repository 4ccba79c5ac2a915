// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

#include "trail/trail_view.h"

namespace vantaro {

class AppState;
class OverlaySafetyMonitor;
class OverlayWindow;
class OverlayWindowFactory;
class ScreenList;

// Owns one overlay window with its trail view per screen, rebuilds them whenever the screens
// change, starts and stops their trail views, and shows them only while the trail is on, not
// hidden on request and not suppressed by the safety monitor. Without a compositing manager the
// views draw in the solid look on shaped windows.
class TrailWindowController final : public QObject {
    Q_OBJECT

public:
    struct Overlay {
        std::unique_ptr<OverlayWindow> window;
        std::unique_ptr<TrailView> trailView;  // draws into the window
    };

    TrailWindowController(AppState& state, OverlaySafetyMonitor& safetyMonitor, ScreenList& screens,
                          OverlayWindowFactory& windows, const TrailViewServices& services,
                          QObject* parent = nullptr);
    ~TrailWindowController() override;

    // Starts the trail views of every overlay, and of every overlay built from now on.
    void start();
    // Stops the trail views and removes every overlay.
    void stop();

    const std::vector<Overlay>& overlays() const { return overlays_; }
    // Frames run by every trail view so far, and how many views run their loop now (for tests
    // and diagnostics).
    std::int64_t framesRun() const;
    int runningTrailViews() const;

private:
    void rebuildOverlays();
    void tearDownOverlays();
    void updateVisibility();
    // Whether the overlays show now.
    bool overlaysShow() const;

    AppState& state_;
    OverlaySafetyMonitor& safetyMonitor_;
    ScreenList& screens_;
    OverlayWindowFactory& windows_;
    const TrailViewServices services_;
    std::vector<Overlay> overlays_;
    bool hasStarted_ = false;
    bool rebuildPending_ = false;
    std::int64_t framesOfRemovedViews_ = 0;
};

}  // namespace vantaro
