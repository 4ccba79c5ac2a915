#include "app/render_panel_command.h"

#include <QImage>
#include <QSaveFile>
#include <QTextStream>

#include "actions/gesture_settings.h"
#include "platform/compositor_monitor.h"
#include "platform/default_applications.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "ui/ready_flag.h"
#include "ui/vantaro_controls_view.h"
#include "updates/update_manager.h"

namespace vantaro {

int renderPanel(const QString& file, SettingsTab tab) {
    // Defaults in memory: the picture is the same on every machine and nothing is written.
    MemorySettingsStore defaults;
    defaults.setValue(QLatin1String(SettingsView::settingsTabKey),
                      QString::fromLatin1(rawValue(tab).data()));
    AppState state(defaults);
    FakeDefaultApplications apps;
    GestureSettings gestures(defaults, apps);
    state.setToggleShortcutAvailable(true);
    UpdateManager updates([](const QUrl&) {});
    FakeCompositorMonitor compositor;
    ReadyFlag ready;
    ready.setReady();

    VantaroControlsView view({state, gestures, defaults, updates, compositor, ready, [] {}});
    view.adjustSize();
    const qreal ratio = 2.0;
    QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    view.render(&image);

    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit()) {
        QTextStream(stderr) << "vantaro: cannot write " << file << "\n";
        return 1;
    }
    return 0;
}

}  // namespace vantaro
