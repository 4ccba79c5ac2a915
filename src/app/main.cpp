#include <QApplication>
#include <QCommandLineParser>
#include <QDesktopServices>
#include <QStandardPaths>
#include <QTextStream>

#include "actions/gesture_settings.h"
#include "app/app_delegate.h"
#include "app/render_panel_command.h"
#include "app/single_instance.h"
#include "app/vantaro_app.h"
#include "platform/compositor_monitor.h"
#include "platform/default_applications.h"
#include "platform/global_hot_key.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "trail/render_preview_command.h"
#include "updates/update_manager.h"

namespace {

constexpr char kRenderPanel[] = "render-panel";

bool asksToRenderPanel(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == QByteArray("--") + kRenderPanel)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto exitCode = vantaro::runRenderPreviewCommand(argc, argv)) {
        return *exitCode;
    }
    // Rendering the panel needs no display.
    if (asksToRenderPanel(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantaro"));
    QApplication::setApplicationVersion(QStringLiteral(VANTARO_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A neon trail behind the pointer and letter gestures, from the system tray."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(
        {QStringLiteral("startup"), QStringLiteral("Started at login: show no welcome window.")});
    parser.addOption({kRenderPanel, QStringLiteral("Draw the panel into a PNG file and exit."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("tab"),
                      QStringLiteral("With --render-panel: trail or gestures."),
                      QStringLiteral("tab")});
    if (!parser.parse(QApplication::arguments())) {
        QTextStream(stderr) << "vantaro: " << parser.errorText() << "\n";
        return 2;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    if (parser.isSet(kRenderPanel)) {
        const auto tab =
            vantaro::settingsTabFromRawValue(parser.value(QStringLiteral("tab")).toStdString());
        if (parser.isSet(QStringLiteral("tab")) && !tab) {
            QTextStream(stderr) << "vantaro: --tab is trail or gestures\n";
            return 2;
        }
        return vantaro::renderPanel(parser.value(kRenderPanel),
                                    tab.value_or(vantaro::SettingsTab::trail));
    }

    // One Vantaro per session: a second launch shows the first one's panel and ends.
    vantaro::SingleInstance instance(
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    if (!instance.claim())
        return 0;

    vantaro::FileSettingsStore defaults;
    vantaro::AppState state(defaults);
    vantaro::GioDefaultApplications defaultApplications;
    vantaro::GestureSettings gestures(defaults, defaultApplications);
    vantaro::UpdateManager updates([](const QUrl& url) { QDesktopServices::openUrl(url); });
    vantaro::X11CompositorMonitor compositor;
    vantaro::X11GlobalHotKey hotKeys;
    vantaro::AppDelegate delegate(hotKeys);
    delegate.applicationDidFinishLaunching(QApplication::arguments());

    vantaro::VantaroApp vantaroApp({state, gestures, defaults, updates, compositor, delegate});
    QObject::connect(&instance, &vantaro::SingleInstance::activationRequested, &vantaroApp,
                     &vantaro::VantaroApp::openPanel);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &vantaro::AppDelegate::applicationWillTerminate);
    vantaroApp.start();
    return QApplication::exec();
}
