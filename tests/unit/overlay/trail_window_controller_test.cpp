// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "overlay/trail_window_controller.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

#include "overlay/overlay_safety_monitor.h"
#include "platform/active_window_watcher.h"
#include "platform/compositor_monitor.h"
#include "platform/display_link.h"
#include "platform/pointer_motion_watcher.h"
#include "platform/pointer_query.h"
#include "platform/screen_list.h"
#include "platform/session_watcher.h"
#include "settings/settings_store.h"
#include "support/fake_active_window_watcher.h"
#include "support/fake_compositor_monitor.h"
#include "support/fake_display_link.h"
#include "support/fake_overlay_window.h"
#include "support/fake_pointer_motion_watcher.h"
#include "support/fake_pointer_query.h"
#include "support/fake_screen_list.h"
#include "support/fake_session_watcher.h"

namespace vantaro {
namespace {

// Checks that TrailWindowController keeps one overlay window per screen and shows, hides, shapes
// and starts them at the right times. The tests change the fake screens, the application state or
// the inputs of a real OverlaySafetyMonitor, let the event loop run through settle(), and then
// read the controller's overlays and what the fake factories made. Screens come from this helper,
// which places them at a given x, 400 high, with the same logical and device geometry. The
// controller must be started before its trail views run, while the windows are shown even without
// that.
ScreenInfo screen(double x, double width) {
    return ScreenInfo{QStringLiteral("S%1").arg(x), QRectF(x, 0, width, 400),
                      QRect(int(x), 0, int(width), 400), nullptr, 60.0};
}

class TrailWindowControllerTest : public ::testing::Test {
protected:
    // The controller already exists here, so the two screens reach it as a screen change, and
    // settle() lets the overlays be built before a test begins.
    TrailWindowControllerTest() {
        screens.setScreens({screen(0, 500), screen(500, 300)});
        settle();
    }

    int visibleWindows() const {
        int visible = 0;
        for (const auto& overlay : controller.overlays())
            visible += overlay.window->isVisible() ? 1 : 0;
        return visible;
    }
    // Shaped windows whose view draws solid.
    int shapedWindows() const {
        // Besides counting, this checks for each overlay that window and view agree. A shaped
        // window with a soft view, or the reverse, fails in whichever test calls it.
        int shaped = 0;
        for (const auto& overlay : controller.overlays()) {
            const bool solid = overlay.trailView->look() == TrailLook::solid;
            EXPECT_EQ(overlay.window->isShaped(), solid);
            shaped += solid ? 1 : 0;
        }
        return shaped;
    }
    // Handles the events already waiting and returns without waiting for later ones. Call it after
    // a change and before looking at the overlays.
    void settle() { QCoreApplication::processEvents(); }

    // The order matters: the monitor and the controller are built from the members above them, and
    // being declared last they are destroyed first.
    MemorySettingsStore store;
    AppState state{store};
    FakePointerQuery pointer;
    FakePointerMotionWatcher motion;
    FakeDisplayLinkFactory links;
    FakeOverlayWindowFactory windows;
    SecureSparkRandom random;
    FakeScreenList screens;
    FakeActiveWindowWatcher activeWindow;
    FakeSessionWatcher session;
    FakeCompositorMonitor compositor;
    OverlaySafetyMonitor monitor{[this] { return activeWindow.activeWindowClass(); },
                                 [] { return false; }, activeWindow, session, compositor};
    TrailWindowController controller{state, monitor, screens, windows,
                                     TrailViewServices{pointer, motion, links, random}};
};

TEST_F(TrailWindowControllerTest, OneShownOverlayPerScreenSizedToIt) {
    ASSERT_EQ(controller.overlays().size(), 2u);
    // Exactly two windows were made, so none was built and thrown away on the way.
    ASSERT_EQ(windows.windows.size(), 2u);
    // Overlays follow the order of the screen list, so index 1 is the screen at x 500.
    EXPECT_EQ(windows.windows[1]->geometry, QRect(500, 0, 300, 400));
    EXPECT_EQ(controller.overlays()[1].trailView->size(), QSize(300, 400));
    EXPECT_EQ(visibleWindows(), 2);
    // Not started yet: no trail view runs a loop.
    EXPECT_TRUE(links.links.empty());
    controller.start();
    // Starting gives each of the two views its own display link.
    EXPECT_EQ(links.links.size(), 2u);
}

TEST_F(TrailWindowControllerTest, OverlaysBuiltWithoutACompositorAreShaped) {
    // The compositing manager is gone before the three overlays exist. They must take their look
    // from the present state, as no later change will tell them.
    compositor.setRunning(false);
    screens.setScreens({screen(0, 500), screen(500, 300), screen(800, 200)});
    settle();
    ASSERT_EQ(controller.overlays().size(), 3u);
    EXPECT_EQ(shapedWindows(), 3);
    EXPECT_EQ(visibleWindows(), 3);
}

TEST_F(TrailWindowControllerTest, EveryScreenChangeRebuildsAndStartsTheOverlays) {
    controller.start();
    // Two changes without a settle() between them lead to one rebuild, for the last list.
    screens.setScreens({screen(0, 500)});
    screens.setScreens({screen(0, 500), screen(500, 300), screen(800, 200)});
    settle();
    ASSERT_EQ(controller.overlays().size(), 3u);
    EXPECT_EQ(visibleWindows(), 3);
    // The factory's list keeps the links of replaced overlays: 2 from start() and 3 from the
    // rebuild make 5. A separate rebuild for the single screen would have made it 6.
    EXPECT_EQ(links.links.size(), 5u);
    EXPECT_EQ(controller.runningTrailViews(), 3);

    controller.stop();
    EXPECT_TRUE(controller.overlays().empty());
    // After stop() a screen change builds overlays whose views do not run.
    screens.setScreens({screen(0, 500)});
    settle();
    EXPECT_EQ(controller.overlays().size(), 1u);
    // Still 5, so the new overlay's view has not asked for a link.
    EXPECT_EQ(links.links.size(), 5u);
}

TEST_F(TrailWindowControllerTest, ShownOnlyWhileOnNotHiddenAndNotSuppressed) {
    // Each step starts from the state the previous one left, so the order of the list matters. The
    // numbers are the visible and the shaped windows out of two. Shape follows the compositing
    // manager alone: with a prompt in front and no manager, no window is visible but both stay
    // shaped.
    struct Step {
        std::function<void()> change;
        int visible;
        int shaped;
    };
    for (const Step& step :
         {Step{[&] { state.setEnabled(false); }, 0, 0}, Step{[&] { state.setEnabled(true); }, 2, 0},
          Step{[&] { state.setOverlayHidden(true); }, 0, 0},
          Step{[&] { state.setOverlayHidden(false); }, 2, 0},
          // Without a compositing manager: shown, shaped and solid.
          Step{[&] { compositor.setRunning(false); }, 2, 2},
          Step{[&] { activeWindow.activate("Gcr-prompter"); }, 0, 2},
          Step{[&] { activeWindow.activate("XTerm"); }, 2, 2},
          Step{[&] { compositor.setRunning(true); }, 2, 0},
          Step{[&] { activeWindow.activate("Gcr-prompter"); }, 0, 0},
          Step{[&] { activeWindow.activate("XTerm"); }, 2, 0}}) {
        step.change();
        settle();
        EXPECT_EQ(visibleWindows(), step.visible);
        EXPECT_EQ(shapedWindows(), step.shaped);
    }
    // Enabling shows the same windows again rather than new ones.
    const OverlayWindow* first = controller.overlays()[0].window.get();
    state.setEnabled(false);
    settle();
    state.setEnabled(true);
    settle();
    EXPECT_EQ(controller.overlays()[0].window.get(), first);
}

}  // namespace
}  // namespace vantaro
