// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QImage>
#include <QPointF>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

#include "e2e/letter_p.h"

namespace vantaro::e2e {

// A private headless Plasma Wayland compositor for end-to-end tests: a private session bus and
// kwin_wayland --virtual, without Xwayland unless asked for, with the trail effect loaded (unless
// told otherwise). The installed kwin_wayland carries a file capability that a sandbox may refuse
// to run, so a copy of it is started. KWin lets any client use fake input and ScreenShot2 here,
// unless told which programs it grants them to. Everything it starts is stopped by PID when it is
// destroyed, and dies with the test process.
class KWinSession {
public:
    // Where KWin stands with the trail effect at start.
    enum class Effect {
        loaded,       // found and switched on: KWin loads it
        switchedOff,  // found, but not switched on in kwinrc
        absent,       // not installed where KWin looks
    };

    struct Options {
        // The programs (absolute paths) that KWin grants fake input and ScreenShot2, through
        // desktop entries in the session's data folder that name them as the installed
        // program's entry does; with none, KWin grants them to every client.
        QStringList granted = {};
        // Each output's size in logical pixels; further outputs sit to the right of the first.
        int width = 800;
        int height = 600;
        int outputs = 1;
        double scale = 1;
        Effect effect = Effect::loaded;
        // KWin's screen locker runs and serves org.freedesktop.ScreenSaver; its greeter finds
        // no Plasma theme here, so a locked session stays locked.
        bool screenLocker = false;
        bool xwayland = false;  // start Xwayland; environment() then holds its DISPLAY
    };

    // The program and the session probe that the session starts.
    static QString programPath();
    static QString probePath();

    KWinSession();
    explicit KWinSession(Options options);
    ~KWinSession();
    KWinSession(const KWinSession&) = delete;
    KWinSession& operator=(const KWinSession&) = delete;

    // False when something failed to come up; error() says what.
    bool isUp() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

    // The session's bus, Wayland socket and private HOME/XDG_* tree.
    QProcessEnvironment environment() const { return env_; }
    // The settings file of the program started in the session.
    QString settingsFile() const;

    // Starts the program (VANTARO_BIN_DIR/vantaro) as a client of the session, which it takes
    // for a Plasma Wayland session.
    QProcess* startProgram(const QStringList& args = {});
    // What a window probe's windows are: native Wayland ones, or X11 ones through Xwayland
    // (Options::xwayland).
    enum class Client { wayland, x11 };
    // Starts a Qt 6 application (tests/probes/wayland_window_main.cpp) showing `windows`
    // windows in kWindowColour, each covering the screen if `fullScreen`, that prints what
    // reaches them.
    QProcess* startWindows(int windows, bool fullScreen = false, Client client = Client::wayland);
    // Starts the program and waits (up to 15 s) until it owns its name on the session's bus;
    // it may have ended meanwhile.
    QProcess* startServingProgram(const QStringList& args = {});
    // Draws the P with Alt held until `done` holds, for at most 3 s after each of up to three
    // tries: the program tells the effect its gesture modifier just after taking its name, and
    // a P drawn before that runs nothing. Whether `done` held in the end.
    bool drawLetterPUntil(const std::function<bool()>& done);
    // Gives the session a tray (a StatusNotifier watcher with a host, played by the probe, which
    // prints "tray-item" when an icon joins it), so that the program opens no window of its
    // own; waits (up to 5 s) until it is there. Null if it did not come.
    QProcess* startTray();
    // Starts the session probe (tests/probes/kwin_session_probe_main.cpp) with these commands.
    QProcess* startProbe(const QStringList& commands);
    // Runs the probe to completion (at most `timeoutMs`) and returns its standard output.
    QString runProbe(const QStringList& commands, int timeoutMs = 20000);
    // The area read back through ScreenShot2; a null image if that failed.
    QImage shot(int x, int y, int width, int height);

private:
    bool writeDesktopEntries();
    // Whether `name` got an owner on the session's bus within `timeoutMs`, while `owner` ran.
    bool waitForName(const QString& name, QProcess* owner, int timeoutMs);
    QProcess* start(const QString& program, const QStringList& args);

    Options options_;
    QString error_;
    QTemporaryDir tmp_;
    QProcessEnvironment env_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

// A connection of its own, named `name`, to the bus of the session `env` describes; closed when
// destroyed.
struct SessionBus {
    SessionBus(const QProcessEnvironment& env, QString name);
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // The answer to a method call, waited for up to 5 s.
    QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments = {});

    QString name;
    QDBusConnection bus;
};

// The colour of the windows that startWindows shows.
constexpr QRgb kWindowColour = 0xff2080ff;

// The probe's commands that draw the P with Alt (evdev 56) held.
QStringList drawLetterP();

}  // namespace vantaro::e2e
