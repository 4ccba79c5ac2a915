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
#include "app/desktop_session.h"
#include "app/live_trail.h"
#include "app/render_panel_command.h"
#include "app/shell_trail.h"
#include "app/single_instance.h"
#include "app/vantaro_app.h"
#include "common/media_clock.h"
#include "gestures/gesture_controller.h"
#include "gestures/gesture_suspension.h"
#include "gestures/gesture_template_store.h"
#include "platform/application_launcher.h"
#include "platform/compositor_frontmost_app_closer.h"
#include "platform/default_applications.h"
#include "platform/desktop_entry_reader.h"
#include "platform/gnome/gnome_shell_extension_link.h"
#include "platform/gnome/gnome_shell_hot_key.h"
#include "platform/gnome/gnome_shell_input_trust.h"
#include "platform/gnome/gnome_shell_key_injector.h"
#include "platform/gnome/gnome_shell_pointer.h"
#include "platform/gnome/gnome_shell_screen_capture.h"
#include "platform/instance_channel.h"
#include "platform/kwin/kglobalaccel_hot_key.h"
#include "platform/kwin/kwin_fake_input.h"
#include "platform/kwin/kwin_input_trust.h"
#include "platform/kwin/kwin_key_injector.h"
#include "platform/kwin/kwin_screen_capture.h"
#include "platform/kwin/kwin_trail_effect_link.h"
#include "platform/local_instance_socket.h"
#include "platform/login_item.h"
#include "platform/screen_saver_system_commands.h"
#include "platform/session_bus_service.h"
#include "platform/session_watcher.h"
#include "platform/shortcut_runner.h"
#include "platform/system_commands.h"
#include "platform/termination_signals.h"
#include "platform/uri_opener.h"
#include "platform/x11/x11_accessibility_trust.h"
#include "platform/x11/x11_active_window_watcher.h"
#include "platform/x11/x11_compositor_monitor.h"
#include "platform/x11/x11_frontmost_app_closer.h"
#include "platform/x11/x11_global_hot_key.h"
#include "platform/x11/x11_key_injector.h"
#include "platform/x11/x11_keyboard_grab_probe.h"
#include "platform/x11/x11_modifier_monitor.h"
#include "platform/x11/x11_pointer_query.h"
#include "platform/x11/x11_screen_capture.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "trail/render_preview_command.h"
#include "updates/update_manager.h"

namespace {

// Reads the command line, carries out the one-shot options and otherwise assembles and runs the
// tray program. The one-shot paths return before the single-instance claim, so they work beside a
// running Vantaro. The full launch claims the instance, builds settings, system parts, gesture
// handling and the delegate in order of dependency, connects their signals, and enters the event
// loop. Exit code 2 marks a misused option, 1 a missing display or no running instance to toggle.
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
    // Declared so that parse() accepts it, since an unknown option is an error. The value is not
    // tested in main(): the delegate looks for a login launch in the raw arguments.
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
    // Option values are left out. For "--render-preview a.png --size 10x10 --tab trail extra" the
    // result is "--tab" and "extra".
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

vantaro::DesktopSession::Environment sessionEnvironment() {
    const auto read = [](const char* name) { return qEnvironmentVariable(name).toStdString(); };
    return {read("XDG_SESSION_TYPE"), read("WAYLAND_DISPLAY"), read("DISPLAY"),
            read("XDG_CURRENT_DESKTOP"), read("QT_QPA_PLATFORM")};
}

void sayNoDisplay() {
    QTextStream(stderr) << "vantaro: no display to run on: neither a Wayland session "
                           "($WAYLAND_DISPLAY) nor an X11 display ($DISPLAY)\n";
}

// What GNOME Shell needs before it keeps the program's trail on top or hands it any stroke.
QString shellExtensionNotice() {
    return QStringLiteral(
               "On GNOME, the trail and letter gestures need Vantaro’s Shell extension: run "
               "“gnome-extensions enable %1” (log out and in again if GNOME does not know it "
               "yet), then start Vantaro again.")
        .arg(QLatin1String(vantaro::GnomeShellExtensionLink::extensionUuid));
}

void report(const QString& failure) {
    QTextStream(stderr) << "vantaro: " << failure << "\n";
}

// The X11 backend where an X11 display is there to serve it, else the stand-in, made with
// `standInArguments`, that says the facility is missing.
template <typename Interface, typename X11Backend, typename StandIn, typename... Arguments>
std::unique_ptr<Interface> x11Or(bool x11, Arguments&&... standInArguments) {
    if (x11)
        return std::make_unique<X11Backend>();
    return std::make_unique<StandIn>(std::forward<Arguments>(standInArguments)...);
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
    } else {
        switch (vantaro::DesktopSession::displayOf(sessionEnvironment())) {
            case vantaro::DesktopSession::Display::wayland:
                // A native Wayland client, even where the session type does not say Wayland
                // (a compositor started from a console); X11 only where Qt cannot do Wayland.
                if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
                break;
            case vantaro::DesktopSession::Display::x11:
                break;
            case vantaro::DesktopSession::Display::none:
                sayNoDisplay();
                return 1;
        }
    }

    QApplication app(argc, argv);
    nameApplication();
    QApplication::setQuitOnLastWindowClosed(false);

    if (parser.isSet(kRenderPanel)) {
        return vantaro::renderPanel(parser.value(kRenderPanel),
                                    tab.value_or(vantaro::SettingsTab::trail));
    }

    // The session decides what serves the trail, the strokes and the actions. X11: the X11
    // backends. Plasma Wayland: the KWin effect draws the trail and captures the strokes. GNOME
    // Wayland: the Shell extension captures the strokes and keeps the program's overlays on top.
    // Any other Wayland desktop: no trail and no strokes. On Wayland an action with no backend of
    // its own uses X11 where Xwayland is there, else a stand-in that reports it cannot act.
    const vantaro::DesktopSession desktop = vantaro::DesktopSession::detect(
        sessionEnvironment(),
        [] { return vantaro::KWinTrailEffectLink::kwinIsRunning(QDBusConnection::sessionBus()); });
    using Kind = vantaro::DesktopSession::Kind;
    const bool onX11 = desktop.kind == Kind::x11;
    const bool onKWinWayland = desktop.kind == Kind::kwinWayland;
    const bool onGnomeWayland =
        desktop.kind == Kind::otherWayland &&
        vantaro::GnomeShellExtensionLink::shellIsRunning(QDBusConnection::sessionBus());
    const bool withShellExtension =
        onGnomeWayland &&
        vantaro::GnomeShellExtensionLink::extensionAnswers(QDBusConnection::sessionBus());
    const bool x11Actions = desktop.hasX11Display;

    // One Vantaro per session: a second launch shows the first one's panel and ends.
    InstanceChannels channels;
    // The compositor's calls arrive on the program's object, served from the moment the name
    // is claimed.
    std::unique_ptr<vantaro::CompositorTrailEffect> compositorEffect;
    vantaro::GnomeShellExtensionLink* shellExtension = nullptr;
    if (onKWinWayland) {
        compositorEffect = std::make_unique<vantaro::KWinTrailEffectLink>(
            channels.bus, QDBusConnection::sessionBus());
    } else if (withShellExtension) {
        auto link = std::make_unique<vantaro::GnomeShellExtensionLink>(
            channels.bus, QDBusConnection::sessionBus());
        shellExtension = link.get();
        compositorEffect = std::move(link);
    }
    // On GNOME the extension tells where the pointer is, and the Shell draws the program's
    // trail frames.
    const std::unique_ptr<vantaro::GnomeShellPointer> shellPointer =
        shellExtension ? std::make_unique<vantaro::GnomeShellPointer>(*shellExtension) : nullptr;
    const std::unique_ptr<vantaro::QtScreenList> shellScreens =
        shellPointer ? std::make_unique<vantaro::QtScreenList>() : nullptr;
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
    const auto compositor = x11Or<vantaro::CompositorMonitor, vantaro::X11CompositorMonitor,
                                  vantaro::NullCompositorMonitor>(onX11);
    const auto followCompositor = [&] { state.setCompositorRunning(compositor->isRunning()); };
    QObject::connect(compositor.get(), &vantaro::CompositorMonitor::changed, &state,
                     followCompositor);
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
    // On Plasma Wayland KWin knows the active window and its screen locker locks; on GNOME
    // Wayland the Shell extension knows it and GNOME Shell locks.
    const std::unique_ptr<vantaro::FrontmostAppCloser> frontmostApp =
        onKWinWayland ? std::make_unique<vantaro::CompositorFrontmostAppCloser>(
                            QDBusConnection::sessionBus(), vantaro::KWinTrailEffectLink::effect)
        : withShellExtension
            ? std::make_unique<vantaro::CompositorFrontmostAppCloser>(
                  QDBusConnection::sessionBus(), vantaro::GnomeShellExtensionLink::extension)
            : x11Or<vantaro::FrontmostAppCloser, vantaro::X11FrontmostAppCloser,
                    vantaro::NullFrontmostAppCloser>(x11Actions, report);
    vantaro::FolderShortcutRunner shortcuts;
    // On Plasma Wayland keys go through KWin's fake input and pictures come from KWin; on GNOME
    // Wayland the Shell extension presses the keys and takes the pictures.
    const std::unique_ptr<vantaro::KWinFakeInput> fakeInput =
        onKWinWayland
            ? std::make_unique<vantaro::KWinFakeInput>(
                  QStringLiteral("Vantaro"), QStringLiteral("Press keys bound to letters"))
            : nullptr;
    const std::unique_ptr<vantaro::KeyInjector> keys =
        onKWinWayland ? std::make_unique<vantaro::KWinKeyInjector>(*fakeInput)
        : withShellExtension
            ? std::make_unique<vantaro::GnomeShellKeyInjector>(QDBusConnection::sessionBus(),
                                                               report)
            : x11Or<vantaro::KeyInjector, vantaro::X11KeyInjector, vantaro::NullKeyInjector>(
                  x11Actions, report);
    const std::unique_ptr<vantaro::ScreenCapture> screen =
        onKWinWayland
            ? std::make_unique<vantaro::KWinScreenCapture>(QDBusConnection::sessionBus(), report)
        : withShellExtension
            ? std::make_unique<vantaro::GnomeShellScreenCapture>(QDBusConnection::sessionBus(),
                                                                 report)
            : x11Or<vantaro::ScreenCapture, vantaro::X11ScreenCapture, vantaro::NullScreenCapture>(
                  x11Actions, report);
    vantaro::ProcessSystemCommands processCommands(session, report);
    const std::unique_ptr<vantaro::SystemCommands> screenSaver =
        onKWinWayland || onGnomeWayland
            ? std::make_unique<vantaro::ScreenSaverSystemCommands>(
                  QDBusConnection::sessionBus(),
                  onKWinWayland ? vantaro::ScreenSaverSystemCommands::freedesktop
                                : vantaro::ScreenSaverSystemCommands::gnome,
                  processCommands)
            : nullptr;
    vantaro::SystemCommands& commands = screenSaver ? *screenSaver : processCommands;
    const std::unique_ptr<vantaro::AccessibilityTrust> trust =
        onKWinWayland ? std::make_unique<vantaro::KWinInputTrust>(*fakeInput, report)
        : withShellExtension
            ? std::make_unique<vantaro::GnomeShellInputTrust>(QDBusConnection::sessionBus(), report)
            : x11Or<vantaro::AccessibilityTrust, vantaro::X11AccessibilityTrust,
                    vantaro::NullAccessibilityTrust>(x11Actions, report);
    state.setAccessibilityNote(trust->isTrusted() ? QString() : trust->untrustedNote());
    vantaro::GestureActions actions(
        {applications, links, *frontmostApp, shortcuts, *keys, *screen, commands, *trust});

    // Letters drawn while the modifier is held, sampled here on X11; on Wayland the
    // compositor's plugin samples them and the controller only recognises them.
    const auto pointer =
        x11Or<vantaro::PointerQuery, vantaro::X11PointerQuery, vantaro::NullPointerQuery>(onX11);
    const std::unique_ptr<vantaro::ModifierMonitor> modifiers =
        onX11 ? vantaro::makeModifierMonitor(*pointer)
              : std::make_unique<vantaro::NullModifierMonitor>();
    vantaro::GestureTemplateStore handwriting;
    vantaro::GestureController gestureController(
        *pointer, *modifiers, handwriting,
        [&actions](const vantaro::GestureBinding& binding, vantaro::AppState& target) {
            actions.perform(binding, target);
        },
        &vantaro::mediaTime);
    // A letter drawn with Alt or Super held must not reach applications as a lone tap of it.
    // Where the keyboard map has no key to press for that, the panel says taps may get through.
    state.setModifierTapSpoilable(keys->canSpoilModifierTap());
    const auto spoilModifierTap = [&keys, &state] {
        state.setModifierTapSpoilable(keys->spoilModifierTap());
    };
    gestureController.setOnStrokeUnderWay(spoilModifierTap);
    // On Plasma Wayland the effect says when a stroke gets under way.
    if (onKWinWayland) {
        QObject::connect(compositorEffect.get(), &vantaro::CompositorTrailEffect::strokeUnderWay,
                         &state, spoilModifierTap);
    }
    // Nothing is drawn or run behind a screen locker or a password prompt.
    const auto activeWindow = x11Or<vantaro::ActiveWindowWatcher, vantaro::X11ActiveWindowWatcher,
                                    vantaro::NullActiveWindowWatcher>(onX11);
    const auto keyboard = x11Or<vantaro::KeyboardGrabProbe, vantaro::X11KeyboardGrabProbe,
                                vantaro::NullKeyboardGrabProbe>(onX11);
    vantaro::DesktopGestureSuspension suspension(session, *activeWindow, *keyboard, [] {
        return QApplication::activePopupWidget() != nullptr;
    });
    // The KWin effect reports no stroke while the screen is locked or a prompt is up, and GNOME
    // Shell turns its extension off while the screen is locked.
    if (onX11)
        gestureController.setSuspension(&suspension);

    // The toggle key: KGlobalAccel keeps it on Plasma Wayland, where Plasma's settings show it,
    // and the Shell extension on GNOME Wayland; elsewhere on Wayland, Xwayland would see it only
    // while one of its own windows has the focus.
    const std::unique_ptr<vantaro::GlobalHotKey> hotKeys =
        onKWinWayland ? std::make_unique<vantaro::KGlobalAccelHotKey>(QDBusConnection::sessionBus())
        : shellExtension
            ? std::make_unique<vantaro::GnomeShellHotKey>(QDBusConnection::sessionBus(),
                                                          *shellExtension)
            : x11Or<vantaro::GlobalHotKey, vantaro::X11GlobalHotKey, vantaro::NullGlobalHotKey>(
                  onX11);
    // The overlays draw the trail on X11; on GNOME the Shell draws the program's frames.
    vantaro::AppDelegate delegate(
        *hotKeys, [&](vantaro::AppState& settings) -> std::unique_ptr<vantaro::RunningTrail> {
            if (shellPointer) {
                return std::make_unique<vantaro::ShellTrail>(
                    settings, *shellPointer, *shellPointer, *shellScreens, *shellExtension,
                    &vantaro::GnomeShellExtensionLink::placement);
            }
            if (onX11)
                return std::make_unique<vantaro::LiveTrail>(settings, *compositor, session);
            return nullptr;
        });
    // On Plasma Wayland the compositor's plugin draws the trail instead of the overlays.
    std::unique_ptr<vantaro::CompositorTrail> compositorTrail;
    if (compositorEffect) {
        compositorTrail = std::make_unique<vantaro::CompositorTrail>(
            vantaro::CompositorTrail::Shared{*compositorEffect, state, gestures, gestureController},
            [] {
                const QScreen* primary = QGuiApplication::primaryScreen();
                return primary ? QRectF(primary->geometry()) : QRectF();
            });
        compositorTrail->checkEffect();
        compositorTrail->sendSettings();
    } else if (const QString notice = onGnomeWayland
                                          ? shellExtensionNotice()
                                          : QString::fromStdString(desktop.trailNotice());
               !notice.isEmpty()) {
        report(notice);
        state.setTrailNotice(notice);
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
