// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace vantaro::e2e {

// A private headless Plasma Wayland compositor for end-to-end tests: a private session bus and
// kwin_wayland --virtual, without Xwayland, with the trail effect loaded (unless told otherwise).
// The installed kwin_wayland carries a file capability that a sandbox may refuse to run, so a copy
// of it is started. KWin lets any client use fake input and ScreenShot2 here. Everything it starts
// is stopped by PID when it is destroyed, and dies with the test process.
class KWinSession {
public:
    // Where KWin stands with the trail effect at start.
    enum class Effect {
        loaded,       // found and switched on: KWin loads it
        switchedOff,  // found, but not switched on in kwinrc
        absent,       // not installed where KWin looks
    };

    // Each output's size in logical pixels; further outputs sit to the right of the first.
    struct Options {
        int width = 800;
        int height = 600;
        int outputs = 1;
        double scale = 1;
        Effect effect = Effect::loaded;
        bool xwayland = false;  // start Xwayland; environment() then holds its DISPLAY
    };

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

    // Starts the program (VANTARO_BIN_DIR/vantaro) as a client of the session, which it takes
    // for a Plasma Wayland session.
    QProcess* startProgram(const QStringList& args = {});
    // Starts the session probe (tests/probes/kwin_session_probe_main.cpp) with these commands.
    QProcess* startProbe(const QStringList& commands);
    // Runs the probe to completion (at most `timeoutMs`) and returns its standard output.
    QString runProbe(const QStringList& commands, int timeoutMs = 20000);
    // The area read back through ScreenShot2; a null image if that failed.
    QImage shot(int x, int y, int width, int height);

private:
    QProcess* start(const QString& program, const QStringList& args);

    Options options_;
    QString error_;
    QTemporaryDir tmp_;
    QProcessEnvironment env_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

}  // namespace vantaro::e2e
