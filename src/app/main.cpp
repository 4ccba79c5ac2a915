#include <QApplication>

#include "app/live_trail.h"
#include "overlay/trail_toggle_shortcut.h"
#include "platform/global_hot_key.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "trail/render_preview_command.h"

int main(int argc, char** argv) {
    if (const auto exitCode = vantaro::runRenderPreviewCommand(argc, argv)) {
        return *exitCode;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantaro"));
    QApplication::setApplicationVersion(QStringLiteral(VANTARO_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    vantaro::FileSettingsStore store;
    vantaro::AppState state(store);

    // The live trail on every screen.
    vantaro::LiveTrail trail(state);
    trail.start();

    // Trail toggle hot key.
    vantaro::X11GlobalHotKey hotKeys;
    vantaro::TrailToggleShortcut toggleShortcut(hotKeys,
                                                [&state] { state.setEnabled(!state.enabled()); });
    state.setToggleShortcutAvailable(toggleShortcut.start());

    const int status = QApplication::exec();
    toggleShortcut.stop();
    return status;
}
