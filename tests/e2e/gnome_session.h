// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusMessage>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class QDBusConnection;
class QDBusVirtualObject;
class QThread;

namespace vantaro::e2e {

// A private headless GNOME Shell for end-to-end tests: a private session bus, a second bus
// standing in for the system bus (the Shell will not start without one), and gnome-shell
// --headless on one virtual monitor, with Vantaro's extension (the build's legacy form, which
// GNOME Shell 43 loads) installed in the private home and enabled, animations off and the
// overview closed. Everything it starts is stopped by PID when it is destroyed, and dies with the
// test process.
// The Shell has a screen shield (its lock screen, serving org.gnome.ScreenSaver) only where the
// GNOME display manager answers on the system bus: with `screenShield`, the session answers for
// it there.
class GnomeSession {
public:
    struct Options {
        int width = 1280;  // the virtual monitor's pixels
        int height = 800;
        int scale = 1;  // the Shell's scale
        // Mutter's logical layout (the stage in points; "scale-monitor-framebuffer"), not its
        // physical one (the stage in pixels, the default).
        bool logicalLayout = false;
        bool extension = true;
        bool screenShield = false;
    };

    GnomeSession();
    explicit GnomeSession(Options options);
    ~GnomeSession();
    GnomeSession(const GnomeSession&) = delete;
    GnomeSession& operator=(const GnomeSession&) = delete;

    // False when something failed to come up; error() says what.
    bool isUp() const { return error_.isEmpty(); }
    // Whether gnome-shell itself came up: when it did, anything else that did not is a fault.
    bool shellCameUp() const { return shellCameUp_; }
    const QString& error() const { return error_; }
    const Options& options() const { return options_; }

    // The session's buses, Wayland socket and private HOME/XDG_* tree.
    QProcessEnvironment environment() const { return env_; }
    QString busAddress() const;

    // Starts the program (VANTARO_BIN_DIR/vantaro) as a client of the session, which it takes
    // for a GNOME Wayland session.
    QProcess* startProgram(const QStringList& args = {});
    // Waits for the program to take its name on the session's bus, or to end.
    bool waitForProgram(QProcess* vantaro);
    // Starts a client of the session (a Wayland application).
    QProcess* startClient(const QString& program, const QStringList& args = {});

    // Whether the Shell shows its overview, as it says on the bus; nothing if it does not say.
    std::optional<bool> overviewActive();
    // The application id (Wayland app_id) of the window with the keyboard focus, as the Shell
    // tells the desktop portal, which the session stands in for: empty with none, nothing if
    // it does not say.
    std::optional<QString> focusedWindow();
    // Whether the Shell's lock screen is up, as org.gnome.ScreenSaver says; nothing if it does
    // not say.
    std::optional<bool> screenLocked();
    // Takes the lock screen down as the Shell's screen saver interface lets the session do it
    // (SetActive false), as no password can be checked without a display manager.
    void unlockScreen();
    // Whether the extension is enabled: its object answers on the bus.
    bool extensionEnabled();
    // The windows the Shell tells the desktop portal of (those a user may pick to share), each
    // with what it says of it ("title", "wm-class", "has-focus", ...): nothing if it does not say.
    std::optional<std::vector<QVariantMap>> windows();
    // The ids of the applications the Shell tells the desktop portal are running.
    std::optional<QStringList> runningApplications();
    // Disables Vantaro's extension as gnome-extensions does; false if the Shell refused.
    bool disableExtension();
    // Asks the Shell to open or close its overview.
    void setOverviewActive(bool active);
    // The whole screen as the Shell draws it, without the pointer (org.gnome.Shell.Screenshot,
    // which serves the owner of org.gnome.Screenshot); null when it failed.
    QImage screenshot();

    // Starts the live trail as the program runs it on GNOME Wayland
    // (VANTARO_BIN_DIR/vantaro-trail-driver --gnome), a native Wayland client of the session.
    QProcess* startTrailDriver();

private:
    // Asks the Shell's org.gnome.Shell.Introspect, as the desktop portal it serves.
    QDBusMessage askIntrospect(const QString& method);
    QProcess* start(const QString& program, const QStringList& args);
    // Calls on the session's bus, owning `owning` meanwhile where it names a service; the reply.
    QDBusMessage call(const QDBusMessage& message, const QString& owning = {}, int ms = 5000);
    bool hasObject(const QString& path);
    bool waitForObject(const QString& path, int ms);
    bool standInForTheDisplayManager();
    // Until its start-up animation is over the Shell shows no overview yet and takes no
    // keybinding; it says in its log when it is.
    bool waitForStartUp(int ms);
    bool waitForShell();

    Options options_;
    QString error_;
    QTemporaryDir tmp_;
    QProcessEnvironment env_;
    QString shellLog_;
    bool shellCameUp_ = false;
    std::vector<std::unique_ptr<QProcess>> processes_;
    // The display manager's stand-in answers in a thread of its own: the Shell asks it as it
    // starts, while this thread waits for the Shell.
    std::unique_ptr<QThread> displayManagerThread_;
    std::unique_ptr<QDBusVirtualObject> displayManager_;
};

}  // namespace vantaro::e2e
