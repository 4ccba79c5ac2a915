// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <vector>

namespace vantaro::e2e {

// A private X desktop for end-to-end tests: Xvfb on a free display, a private D-Bus session
// bus, openbox, picom and optionally trayer. Everything it starts is stopped by PID when the
// desktop is destroyed (and killed by the kernel should the test process die first).
class X11Desktop {
public:
    struct Options {
        int width = 1280;
        int height = 800;
        bool windowManager = true;
        bool compositor = true;
        bool tray = false;
    };

    X11Desktop();
    explicit X11Desktop(Options options);
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    // False when something failed to come up; error() says what.
    bool isUp() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

    QString display() const { return QStringLiteral(":%1").arg(displayNumber_); }
    // DISPLAY, the session bus and a private HOME/XDG_* tree under a temporary folder.
    QProcessEnvironment environment() const { return env_; }
    QString home() const { return tmp_.path() + QStringLiteral("/home"); }

    // Starts a program on the desktop; it is stopped at teardown.
    QProcess* start(const QString& program, const QStringList& args = {},
                    const QProcessEnvironment& extraEnv = {});
    // Runs a command to completion (at most `timeoutMs`) and returns its standard output.
    QString run(const QString& program, const QStringList& args, int timeoutMs = 10000,
                int* exitCode = nullptr);
    QString xdotool(const QStringList& args) { return run(QStringLiteral("xdotool"), args); }
    QImage screenshot();
    // The keyboard map as xmodmap reads it: each key code's first symbol, empty for a key
    // code without any.
    std::map<int, QString> keyboardMap();

    // Splits the screen into two monitors side by side (left and right halves).
    bool splitIntoTwoMonitors();
    bool removeMonitor(const QString& name);
    bool addMonitor(const QString& name, int x, int y, int width, int height);

    // Takes the X server away under whatever runs on it.
    void stopServer();

    // Stops the compositing manager (to test running without one) or starts it again.
    void stopCompositor();
    bool startCompositor();

    // X queries, answered over the desktop's own connection.
    bool hasRootProperty(const char* atomName);
    bool selectionHasOwner(const char* atomName);

    // Polls `condition` every 20 ms until it holds or `timeoutMs` passes.
    template <typename F>
    static bool waitFor(F condition, int timeoutMs = 5000);

private:
    bool startServer();
    static bool sleepMs(int ms);

    Options options_;
    QString error_;
    int displayNumber_ = -1;
    QTemporaryDir tmp_;
    QProcessEnvironment env_;
    std::vector<std::unique_ptr<QProcess>> processes_;
    QProcess* server_ = nullptr;
    QProcess* compositor_ = nullptr;
    struct Xcb;
    std::unique_ptr<Xcb> xcb_;
};

template <typename F>
bool X11Desktop::waitFor(F condition, int timeoutMs) {
    for (int waited = 0;; waited += 20) {
        if (condition())
            return true;
        if (waited >= timeoutMs)
            return false;
        sleepMs(20);
    }
}

}  // namespace vantaro::e2e
