// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "e2e/kwin_session.h"

#include "e2e/child_process.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QThread>

namespace vantaro::e2e {

namespace {

// Builds a private desktop session inside a temporary folder and runs test programs as its
// clients. The constructor works in a fixed order: folders and config files, a session bus, the
// compositor, Xwayland if asked for, then a question to KWin about the effect. The first step to
// fail puts its reason in error_ and ends the construction. Children get env_ as it stands when
// they start, so it grows as each service comes up, and methods that need an extra variable for
// one child set it and then restore env_. The processes are kept in starting order and stopped in
// reverse.
constexpr const char* kSocket = "vantaro-test";

}  // namespace

// The parameter is moved from first, so the connection must read this->name; that works because
// name is declared before bus. Qt hands back an existing connection when a name is already in use,
// so each live SessionBus needs a name of its own.
SessionBus::SessionBus(const QProcessEnvironment& env, QString name)
    : name(std::move(name)),
      bus(QDBusConnection::connectToBus(env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
                                        this->name)) {}

SessionBus::~SessionBus() {
    // Frees the name in Qt's table, so that waitForName can use the same connection name on every
    // call.
    QDBusConnection::disconnectFromBus(name);
}

QDBusMessage SessionBus::call(const QString& service, const QString& path, const QString& interface,
                              const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // Blocks without running an event loop, so an object served by the calling thread cannot
    // answer meanwhile. A failure or timeout comes back as an error message, so callers check
    // type().
    return bus.call(message, QDBus::Block, 5000);
}

QStringList drawLetterP() {
    QStringList commands = {"move", "206", "163", "sleep", "100", "key", "56", "1", "sleep", "50"};
    // Joins each point to the one before it, hence the start at 1: five points would give four
    // lines.
    for (std::size_t i = 1; i < kLetterP.size(); ++i) {
        commands << "line" << QString::number(kLetterP[i - 1].x())
                 << QString::number(kLetterP[i - 1].y()) << QString::number(kLetterP[i].x())
                 << QString::number(kLetterP[i].y()) << "6"
                 << "60";
    }
    // Alt goes up only after the last line, so the whole letter is drawn with it held.
    return commands << "key"
                    << "56"
                    << "0"
                    << "sleep"
                    << "300";
}

QString KWinSession::programPath() {
    return QStringLiteral(VANTARO_BIN_DIR "/vantaro");
}

QString KWinSession::settingsFile() const {
    return env_.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Vantaro/Vantaro.conf");
}

QString KWinSession::probePath() {
    return QStringLiteral(VANTARO_BIN_DIR "/vantaro-kwin-session-probe");
}

KWinSession::KWinSession() : KWinSession(Options{}) {}

KWinSession::KWinSession(Options options) : options_(options) {
    if (!tmp_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    const QString root = tmp_.path();
    for (const char* sub :
         {"home", "home/.config", "home/.local/share", "home/.cache", "runtime", "bin"}) {
        QDir().mkpath(root + "/" + sub);
    }
    QFile::setPermissions(root + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A copy drops the file capability of the installed binary.
    const QString kwin = root + "/bin/kwin_wayland";
    if (!QFile::copy(QStringLiteral("/usr/bin/kwin_wayland"), kwin)) {
        error_ = QStringLiteral("cannot copy /usr/bin/kwin_wayland");
        return;
    }
    QFile::setPermissions(kwin, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile config(root + "/home/.config/kwinrc");
    // Only Effect::loaded writes the key. The other two cases get a bare [Plugins] group, which
    // leaves the effect at its default.
    const QByteArray switchedOn = options_.effect == Effect::loaded
                                      ? QByteArray("vantaro_trailEnabled=true\n")
                                      : QByteArray();
    if (!config.open(QIODevice::WriteOnly) || config.write("[Plugins]\n" + switchedOn) < 0) {
        error_ = QStringLiteral("cannot write kwinrc");
        return;
    }
    // Closing flushes the text to disk before KWin starts and reads it.
    config.close();
    if (!writeDesktopEntries()) {
        error_ = QStringLiteral("cannot write the desktop entries");
        return;
    }

    env_ = QProcessEnvironment::systemEnvironment();
    // These would tie the children to the desktop the tests run on; the rest, such as PATH, is
    // inherited.
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                            "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "QT_QPA_PLATFORM"}) {
        env_.remove(var);
    }
    env_.insert("HOME", root + "/home");
    env_.insert("XDG_CONFIG_HOME", root + "/home/.config");
    env_.insert("XDG_DATA_HOME", root + "/home/.local/share");
    env_.insert("XDG_CACHE_HOME", root + "/home/.cache");
    env_.insert("XDG_RUNTIME_DIR", root + "/runtime");

    // With --nofork the daemon stays our own child and can be stopped as one; it prints its
    // address on standard output, which is read below.
    QProcess* bus = start(QStringLiteral("dbus-daemon"),
                          {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    if (!bus->waitForReadyRead(5000)) {
        error_ = QStringLiteral("dbus-daemon did not start");
        return;
    }
    env_.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(bus->readLine()).trimmed());

    // The plugin path and the permission switches are for KWin alone, so they go into a copy and
    // clients never inherit them.
    QProcessEnvironment kwinEnv = env_;
    if (options_.effect != Effect::absent)
        kwinEnv.insert("QT_PLUGIN_PATH", QStringLiteral(VANTARO_KWIN_EFFECT_PLUGINS));
    // Once programs are granted, the checks stay on and the desktop entries decide who gets
    // through.
    if (options_.granted.isEmpty()) {
        kwinEnv.insert("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
        kwinEnv.insert("KWIN_SCREENSHOT_NO_PERMISSION_CHECKS", "1");
    }
    QStringList kwinArgs = {"--virtual",
                            "--socket",
                            kSocket,
                            "--width",
                            QString::number(options_.width),
                            "--height",
                            QString::number(options_.height),
                            "--output-count",
                            QString::number(options_.outputs),
                            "--scale",
                            QString::number(options_.scale)};
    if (!options_.screenLocker)
        kwinArgs << "--no-lockscreen";
    // KWin picks a free X display itself and starts its applications once Xwayland is up, with
    // DISPLAY set: the one application here writes it down.
    if (options_.xwayland) {
        const QString tell = root + "/bin/tell-display";
        QFile script(tell);
        // $0 is the script's own path, so the display lands in tell-display.txt beside it, where
        // the loop further down looks.
        if (!script.open(QIODevice::WriteOnly) ||
            script.write("#!/bin/sh\necho \"$DISPLAY\" > \"$0.txt\"\n") < 0) {
            error_ = QStringLiteral("cannot write the display script");
            return;
        }
        // Must be closed before KWin runs it: Linux refuses to execute a file that is still open
        // for writing.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        kwinArgs << "--xwayland" << tell;
    }
    // start() reads env_, so KWin's variables are swapped in for this one call and taken out
    // again.
    const QProcessEnvironment plain = env_;
    env_ = kwinEnv;
    QProcess* compositor = start(kwin, kwinArgs);
    env_ = plain;
    const QString socket = root + "/runtime/" + kSocket;
    // The socket file shows that KWin is listening. 200 polls of 50 ms give it about 10 s.
    for (int i = 0; i < 200 && !QFile::exists(socket); ++i) {
        if (compositor->state() != QProcess::Running)
            break;
        QThread::msleep(50);
    }
    if (!QFile::exists(socket)) {
        error_ = QStringLiteral("kwin_wayland did not come up: ") +
                 QString::fromUtf8(compositor->readAllStandardError().right(2000));
        return;
    }
    // Set only now, so KWin itself starts without it. Clients look the name up in XDG_RUNTIME_DIR.
    env_.insert("WAYLAND_DISPLAY", kSocket);
    if (options_.xwayland) {
        const QString told = root + "/bin/tell-display.txt";
        QByteArray display;
        // Waits for content, not for the file: the shell creates it empty before echo writes to
        // it.
        for (int i = 0; i < 200 && display.isEmpty(); ++i) {
            QFile file(told);
            if (file.open(QIODevice::ReadOnly))
                display = file.readAll().trimmed();
            if (display.isEmpty())
                QThread::msleep(50);
        }
        if (display.isEmpty()) {
            error_ = QStringLiteral("Xwayland did not come up");
            return;
        }
        env_.insert("DISPLAY", QString::fromUtf8(display));
    }
    // KWin loads the effect at start; its object is there once it has. Without the effect,
    // KWin is up once it answers about it.
    bool loaded = false;
    bool answered = false;
    // The folder's path makes the connection name unique among sessions alive in the same process.
    SessionBus effects(env_, QStringLiteral("kwin-session-") + root);
    for (int i = 0; i < 100 && !loaded; ++i) {
        const QDBusMessage reply =
            effects.call(QStringLiteral("org.kde.KWin"), QStringLiteral("/Effects"),
                         QStringLiteral("org.kde.kwin.Effects"), QStringLiteral("isEffectLoaded"),
                         {QStringLiteral("vantaro_trail")});
        // An error reply, as when KWin has not yet taken its name on the bus, counts as no answer
        // and is tried again.
        answered = reply.type() == QDBusMessage::ReplyMessage;
        loaded = answered && reply.arguments().value(0).toBool();
        // When the effect should not be loaded, the first answer settles it; otherwise "not
        // loaded" may just mean not yet.
        if (options_.effect != Effect::loaded && answered)
            break;
        if (!loaded)
            QThread::msleep(100);
    }
    // For Effect::loaded, only a yes passes. For the others KWin must have answered, and with no:
    // silence and a yes are both errors.
    if (options_.effect == Effect::loaded ? !loaded : !answered || loaded)
        error_ = QStringLiteral("the effect is not as asked for");
}

bool KWinSession::writeDesktopEntries() {
    const QString folder = tmp_.path() + "/home/.local/share/applications";
    QDir().mkpath(folder);
    // Numbering the files keeps entries apart: two programs give granted-0.desktop and
    // granted-1.desktop. With none granted, nothing is written and the result is true.
    for (qsizetype i = 0; i < options_.granted.size(); ++i) {
        QFile entry(folder + QStringLiteral("/granted-%1.desktop").arg(i));
        const QByteArray text = "[Desktop Entry]\nType=Application\nName=Granted\nExec=" +
                                options_.granted[i].toUtf8() +
                                "\nNoDisplay=true\n"
                                "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n"
                                "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n";
        if (!entry.open(QIODevice::WriteOnly) || entry.write(text) != text.size())
            return false;
    }
    return true;
}

KWinSession::~KWinSession() {
    // Last started, first stopped: clients go before the compositor, and the compositor before the
    // bus. The temporary folder is removed after this body, once nothing runs in it.
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it)
        stopChildProcess(it->get());
}

// The session owns the process. The returned pointer stays valid until the session is destroyed,
// even as the vector grows, and callers must not delete it.
QProcess* KWinSession::start(const QString& program, const QStringList& args) {
    processes_.push_back(startChildProcess(env_, program, args));
    return processes_.back().get();
}

QProcess* KWinSession::startProgram(const QStringList& args) {
    const QProcessEnvironment plain = env_;
    env_.insert("XDG_SESSION_TYPE", "wayland");
    QProcess* program = start(programPath(), args);
    env_ = plain;
    return program;
}

QProcess* KWinSession::startWindows(int windows, bool fullScreen, Client client) {
    QStringList args = {QString::number(windows)};
    if (fullScreen)
        args << QStringLiteral("full-screen");
    const QProcessEnvironment plain = env_;
    // Forces the Qt platform plugin; xcb needs the DISPLAY that only Options::xwayland provides.
    env_.insert("QT_QPA_PLATFORM", client == Client::wayland ? "wayland" : "xcb");
    QProcess* probe = start(QStringLiteral(VANTARO_BIN_DIR "/vantaro-wayland-window-probe"), args);
    env_ = plain;
    return probe;
}

bool KWinSession::waitForName(const QString& name, QProcess* owner, int timeoutMs) {
    SessionBus watch(env_, QStringLiteral("vantaro-name-watch-") + tmp_.path());
    bool there = false;
    QDeadlineTimer deadline(timeoutMs);
    // The name is looked up before the deadline is tested, so it is checked at least once and a
    // late arrival still counts.
    while (!(there = watch.bus.interface()->isServiceRegistered(name)) && !deadline.hasExpired() &&
           owner->state() == QProcess::Running) {
        QThread::msleep(50);
    }
    return there;
}

QProcess* KWinSession::startServingProgram(const QStringList& args) {
    QProcess* program = startProgram(args);
    // The result is dropped on purpose of the interface: callers look at the returned process to
    // see whether it still runs.
    waitForName(QStringLiteral("invalid.vantaro.Vantaro"), program, 15000);
    return program;
}

QProcess* KWinSession::startTray() {
    // The long sleep, an hour in milliseconds, keeps the probe and thus the tray alive for the
    // test.
    QProcess* tray = startProbe({"tray", "sleep", "3600000"});
    return waitForName(QStringLiteral("org.kde.StatusNotifierWatcher"), tray, 5000) ? tray
                                                                                    : nullptr;
}

bool KWinSession::drawLetterPUntil(const std::function<bool()>& done) {
    // If the condition already holds, nothing is drawn. Another P is drawn only after 3 s without
    // success, since each one that is recognised runs its action again.
    bool held = done();
    for (int attempt = 0; attempt < 3 && !held; ++attempt) {
        runProbe(drawLetterP());
        for (QDeadlineTimer deadline(3000); !(held = done()) && !deadline.hasExpired();)
            QThread::msleep(100);
    }
    return held;
}

QProcess* KWinSession::startProbe(const QStringList& commands) {
    return start(probePath(), commands);
}

QString KWinSession::runProbe(const QStringList& commands, int timeoutMs) {
    QProcess* probe = startProbe(commands);
    // A probe that overruns is stopped, and what it printed so far is still returned, so callers
    // must check the output for completeness.
    if (!probe->waitForFinished(timeoutMs))
        stopChildProcess(probe);
    return QString::fromUtf8(probe->readAllStandardOutput());
}

QImage KWinSession::shot(int x, int y, int width, int height) {
    const QString file = tmp_.path() + QStringLiteral("/shot.png");
    // Removes the previous picture, so a failed shot yields a null image and not the old one.
    // Coordinates span all outputs: with 800 wide outputs the second begins at x 800.
    QFile::remove(file);
    runProbe({"shot", QString::number(x), QString::number(y), QString::number(width),
              QString::number(height), file});
    return QImage(file);
}

}  // namespace vantaro::e2e
