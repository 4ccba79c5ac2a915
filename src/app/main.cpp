// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include <QApplication>
#include <QCommandLineParser>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTextStream>
#include <csignal>

#include "actions/catalogue_launcher.h"
#include "actions/gesture_actions.h"
#include "actions/gesture_settings.h"
#include "actions/installed_apps.h"
#include "actions/launch_at_login_manager.h"
#include "app/app_delegate.h"
#include "app/compositor_trail.h"
#include "app/live_trail.h"
#include "app/render_panel_command.h"
#include "app/single_instance.h"
#include "app/vantaro_app.h"
#include "common/media_clock.h"
#include "gestures/gesture_controller.h"
#include "gestures/gesture_suspension.h"
#include "gestures/gesture_template_store.h"
#include "platform/accessibility_trust.h"
#include "platform/active_window_watcher.h"
#include "platform/application_launcher.h"
#include "platform/compositor_monitor.h"
#include "platform/default_applications.h"
#include "platform/desktop_entry_reader.h"
#include "platform/frontmost_app_closer.h"
#include "platform/global_hot_key.h"
#include "platform/instance_channel.h"
#include "platform/key_injector.h"
#include "platform/keyboard_grab_probe.h"
#include "platform/kwin_trail_effect_link.h"
#include "platform/local_instance_socket.h"
#include "platform/login_item.h"
#include "platform/modifier_monitor.h"
#include "platform/pointer_query.h"
#include "platform/screen_capture.h"
#include "platform/session_bus_service.h"
#include "platform/session_watcher.h"
#include "platform/shortcut_runner.h"
#include "platform/system_commands.h"
#include "platform/termination_signals.h"
#include "platform/uri_opener.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "trail/render_preview_command.h"
#include "updates/update_manager.h"

namespace {

constexpr char kRenderPanel[] = "render-panel";
constexpr char kRenderPreview[] = "render-preview";
constexpr char kSize[] = "size";
constexpr char kTab[] = "tab";
constexpr char kStartup[] = "startup";
constexpr char kToggleTrail[] = "toggle-trail";

void describeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "A neon trail behind the pointer and letter gestures, from the system tray."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({kStartup, QStringLiteral("Started at login: show no welcome window.")});
    parser.addOption({kToggleTrail,
                      QStringLiteral("Turn the trail of the running Vantaro on or off, and exit "
                                     "(for a key bound in the desktop's own shortcut settings).")});
    parser.addOption({kRenderPanel, QStringLiteral("Draw the panel into a PNG file and exit."),
                      QStringLiteral("file")});
    parser.addOption(
        {kTab, QStringLiteral("With --render-panel: trail or gestures."), QStringLiteral("tab")});
    parser.addOption({kRenderPreview,
                      QStringLiteral("Draw the trail preview, with the stored settings, into a "
                                     "PNG file and exit."),
                      QStringLiteral("file")});
    parser.addOption({kSize,
                      QStringLiteral("With --render-preview: the picture's size (348x110 unless "
                                     "given)."),
                      QStringLiteral("WxH")});
}

// Everything on the command line besides --render-preview and --size, as typed.
QStringList besidesRenderPreview(const QCommandLineParser& parser) {
    QStringList others;
    for (const QString& name : parser.optionNames()) {
        if (name != QLatin1String(kRenderPreview) && name != QLatin1String(kSize))
            others << QStringLiteral("--") + name;
    }
    return others + parser.positionalArguments();
}

void nameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Vantaro"));
    // Ties the windows to the installed desktop entry, whose name is the application ID.
    QGuiApplication::setDesktopFileName(QStringLiteral(VANTARO_APP_ID));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTARO_VERSION));
}

// Where the running instance keeps its socket when there is no session bus; empty, with a
// notice on standard error, when there is no folder private to this user.
QString instanceFolder() {
    QString problem;
    const QString folder = vantaro::LocalInstanceSocket::privateFolder(
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
            QStringLiteral("/vantaro"),
        &problem);
    if (folder.isEmpty())
        QTextStream(stderr) << "vantaro: " << problem << "\n";
    return folder;
}

bool onWaylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           qgetenv("XDG_SESSION_TYPE") == "wayland";
}

bool withoutDisplay() {
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

void sayNoDisplay() {
    QTextStream(stderr) << "vantaro: no X11 display to run on ($DISPLAY is not set)\n";
}

// The ways a launch finds the Vantaro of its session: the session bus first, then a socket
// in the private runtime folder.
struct InstanceChannels {
    vantaro::SessionBusService bus;
    vantaro::LocalInstanceSocket local{instanceFolder()};
    vantaro::SingleInstance instance{{&bus, &local}};
};

}  // namespace

int main(int argc, char** argv) {
    // A write past the file size limit (`ulimit -f`) fails like any other and is reported by
    // whoever wrote, instead of ending the program on the spot.
    std::signal(SIGXFSZ, SIG_IGN);
    // The options are read before any window system is touched: help, version and mistakes
    // need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    describeOptions(parser);
    if (!parser.parse(arguments)) {
        QTextStream(stderr) << "vantaro: " << parser.errorText() << "\n";
        return 2;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"))) {
        QCoreApplication app(argc, argv);
        nameApplication();
        parser.process(app);
        return 0;
    }
    if (parser.isSet(kRenderPreview)) {
        const std::optional<QString> size =
            parser.isSet(kSize) ? std::optional<QString>(parser.value(kSize)) : std::nullopt;
        return vantaro::runRenderPreviewCommand(parser.value(kRenderPreview), size,
                                                besidesRenderPreview(parser), argc, argv);
    }
    if (parser.isSet(kSize)) {
        QTextStream(stderr) << "vantaro: --size goes with --render-preview\n";
        return 2;
    }
    if (parser.isSet(kToggleTrail)) {
        // Only the running instance is asked: nothing else starts, and no display is needed.
        QCoreApplication app(argc, argv);
        nameApplication();
        InstanceChannels channels;
        switch (channels.instance.requestToggle()) {
            case vantaro::InstanceReply::confirmed:
                return 0;
            case vantaro::InstanceReply::noAnswer:
                QTextStream(stderr) << "vantaro: Vantaro is running but did not confirm the "
                                       "toggle: "
                                    << channels.instance.problem() << "\n";
                return 1;
            default:
                QTextStream(stderr)
                    << "vantaro: Vantaro is not running, so there is no trail to toggle\n";
                return 1;
        }
    }
    const auto tab = vantaro::settingsTabFromRawValue(parser.value(kTab).toStdString());
    if (parser.isSet(kTab) && !tab) {
        QTextStream(stderr) << "vantaro: --tab is trail or gestures\n";
        return 2;
    }
    if (parser.isSet(kRenderPanel)) {
        // Rendering the panel needs no display either.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (withoutDisplay() && !onWaylandSession()) {
        sayNoDisplay();
        return 1;
    }

    QApplication app(argc, argv);
    nameApplication();
    QApplication::setQuitOnLastWindowClosed(false);

    if (parser.isSet(kRenderPanel)) {
        return vantaro::renderPanel(parser.value(kRenderPanel),
                                    tab.value_or(vantaro::SettingsTab::trail));
    }

    // On Plasma Wayland the KWin effect draws the trail and captures the strokes; any other
    // session needs X11.
    const bool onKWinWayland = onWaylandSession() && vantaro::KWinTrailEffectLink::kwinIsRunning(
                                                         QDBusConnection::sessionBus());
    if (withoutDisplay() && !onKWinWayland) {
        sayNoDisplay();
        return 1;
    }

    // One Vantaro per session: a second launch shows the first one's panel and ends.
    InstanceChannels channels;
    // The effect's calls arrive on the program's object, served from the moment the name is
    // claimed.
    const std::unique_ptr<vantaro::KWinTrailEffectLink> kwinEffect =
        onKWinWayland ? std::make_unique<vantaro::KWinTrailEffectLink>(
                            channels.bus, QDBusConnection::sessionBus())
                      : nullptr;
    vantaro::SingleInstance& instance = channels.instance;
    switch (instance.claim()) {
        case vantaro::SingleInstance::Claim::first:
            break;
        case vantaro::SingleInstance::Claim::handedOver:
            return 0;
        case vantaro::SingleInstance::Claim::failed:
            QTextStream(stderr) << "vantaro: " << instance.problem() << "\n";
            return 1;
    }

    // The shared objects, one of each, handed by reference to whoever needs them.
    vantaro::FileSettingsStore defaults;
    vantaro::AppState state(defaults);
    vantaro::GioDefaultApplications defaultApplications;
    vantaro::GestureSettings gestures(defaults, defaultApplications);
    vantaro::UpdateManager updates([](const QUrl& url) { QDesktopServices::openUrl(url); });
    vantaro::X11CompositorMonitor compositor;
    const auto followCompositor = [&] { state.setCompositorRunning(compositor.isRunning()); };
    QObject::connect(&compositor, &vantaro::CompositorMonitor::changed, &state, followCompositor);
    followCompositor();
    vantaro::LogindSessionWatcher session;
    vantaro::XdgAutostartLoginItem loginItem(QCoreApplication::applicationFilePath());
    vantaro::LaunchAtLoginManager launchAtLogin(defaults, loginItem);
    vantaro::GioDesktopEntryReader entryReader;
    vantaro::InstalledApps installedApps(entryReader);

    // What a recognised letter can do.
    vantaro::GioApplicationLauncher gioApplications;
    vantaro::CatalogueLauncher applications(installedApps, gioApplications);
    vantaro::GioUriOpener links;
    vantaro::X11FrontmostAppCloser frontmostApp;
    vantaro::FolderShortcutRunner shortcuts;
    vantaro::X11KeyInjector keys;
    vantaro::X11ScreenCapture screen;
    vantaro::ProcessSystemCommands commands(session, [](const QString& failure) {
        QTextStream(stderr) << "vantaro: " << failure << "\n";
    });
    vantaro::X11AccessibilityTrust trust;
    state.setAccessibilityTrusted(trust.isTrusted());
    vantaro::GestureActions actions(
        {applications, links, frontmostApp, shortcuts, keys, screen, commands, trust});

    // Letters drawn while the modifier is held, sampled here on X11; on Plasma Wayland the
    // effect samples them and the controller only recognises them.
    const std::unique_ptr<vantaro::PointerQuery> pointer =
        kwinEffect
            ? std::unique_ptr<vantaro::PointerQuery>(std::make_unique<vantaro::NullPointerQuery>())
            : std::make_unique<vantaro::X11PointerQuery>();
    const std::unique_ptr<vantaro::ModifierMonitor> modifiers =
        kwinEffect ? std::make_unique<vantaro::NullModifierMonitor>()
                   : vantaro::makeModifierMonitor(*pointer);
    vantaro::GestureTemplateStore handwriting;
    vantaro::GestureController gestureController(
        *pointer, *modifiers, handwriting,
        [&actions](const vantaro::GestureBinding& binding, vantaro::AppState& target) {
            actions.perform(binding, target);
        },
        &vantaro::mediaTime);
    // A letter drawn with Alt or Super held must not reach applications as a lone tap of it.
    // Where the keyboard map has no key to press for that, the panel says taps may get through.
    state.setModifierTapSpoilable(keys.canSpoilModifierTap());
    gestureController.setOnStrokeUnderWay(
        [&keys, &state] { state.setModifierTapSpoilable(keys.spoilModifierTap()); });
    // Nothing is drawn or run behind a screen locker or a password prompt.
    vantaro::X11ActiveWindowWatcher activeWindow;
    vantaro::X11KeyboardGrabProbe keyboard;
    vantaro::DesktopGestureSuspension suspension(session, activeWindow, keyboard, [] {
        return QApplication::activePopupWidget() != nullptr;
    });
    // The KWin effect itself reports no stroke while the screen is locked or a prompt is up.
    if (!kwinEffect)
        gestureController.setSuspension(&suspension);

    vantaro::X11GlobalHotKey hotKeys;
    vantaro::AppDelegate delegate(hotKeys, [&](vantaro::AppState& settings) {
        return kwinEffect ? nullptr
                          : std::make_unique<vantaro::LiveTrail>(settings, compositor, session);
    });
    // On Plasma Wayland the effect draws the trail instead of the overlays.
    std::unique_ptr<vantaro::CompositorTrail> compositorTrail;
    if (kwinEffect) {
        compositorTrail = std::make_unique<vantaro::CompositorTrail>(
            vantaro::CompositorTrail::Shared{*kwinEffect, state, gestures, gestureController}, [] {
                const QScreen* primary = QGuiApplication::primaryScreen();
                return primary ? QRectF(primary->geometry()) : QRectF();
            });
        compositorTrail->sendSettings();
    }
    delegate.applicationDidFinishLaunching(QApplication::arguments());

    vantaro::VantaroApp vantaroApp(
        {{state, gestures, gestureController, launchAtLogin, updates, defaults, installedApps},
         delegate});
    QObject::connect(&instance, &vantaro::SingleInstance::activationRequested, &vantaroApp,
                     &vantaro::VantaroApp::openPanel);
    QObject::connect(&instance, &vantaro::SingleInstance::toggleRequested, &state,
                     [&state] { state.setEnabled(!state.enabled()); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &vantaro::AppDelegate::applicationWillTerminate);
    // The session ending (or Control-C in a terminal) quits as the menu does.
    vantaro::TerminationSignals termination;
    QObject::connect(&termination, &vantaro::TerminationSignals::received, &app,
                     &QCoreApplication::quit);
    vantaroApp.start();
    return QApplication::exec();
}
