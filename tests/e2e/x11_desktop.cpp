// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "e2e/x11_desktop.h"

#include "e2e/child_process.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdlib>

namespace vantaro::e2e {

// Builds a private X11 desktop for a test out of child processes: an X server, a session bus and,
// as the options ask, a window manager, a compositor and a tray. The command lines come from a
// recipe file, looked up by role. Each program gets a copy of env_ as it stands when it starts, so
// the constructor must add the display and then the bus address before starting what needs them. A
// step that fails sets error_ and ends the setup there. Readiness is probed over the desktop's own
// xcb connection, which is closed before the server is stopped.
struct X11Desktop::Xcb {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    ~Xcb() {
        // xcb_connect returns an object even when connecting fails, and that one has to be
        // disconnected too.
        if (c)
            xcb_disconnect(c);
    }
    xcb_atom_t atom(const char* name) {
        // The 0 turns off only-if-exists, so an unknown name is created; XCB_ATOM_NONE comes back
        // only when the request gets no reply.
        auto* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        if (!r)
            return XCB_ATOM_NONE;
        const xcb_atom_t a = r->atom;
        std::free(r);
        return a;
    }
};

namespace {

// The words of `role`'s line in the test desktop's recipe, shared with the scripts, with
// {width} and {height} filled in.
QStringList recipe(const QString& role, int width = 0, int height = 0) {
    QFile file(QStringLiteral(VANTARO_DESKTOP_RECIPE));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        // Only the first colon separates role from command, so arguments may contain colons
        // themselves.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (line.startsWith(QLatin1Char('#')) || colon < 0 || line.left(colon).trimmed() != role)
            continue;
        // Words are split at spaces with no quoting, so an argument cannot contain a space.
        QStringList words = line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString& word : words) {
            // trimmed() also takes off the newline that readLine() leaves on the last word.
            word = word.trimmed()
                       .replace(QStringLiteral("{width}"), QString::number(width))
                       .replace(QStringLiteral("{height}"), QString::number(height));
        }
        return words;
    }
    return {};
}

// Starts `role`'s program of the recipe on `desktop`.
QProcess* startRole(X11Desktop& desktop, const QString& role) {
    const QStringList words = recipe(role);
    // value(0) yields an empty program name when the role is not in the recipe, where operator[]
    // would be out of range.
    return desktop.start(words.value(0), words.mid(1));
}

}  // namespace

bool X11Desktop::sleepMs(int ms) {
    QThread::msleep(ms);
    return true;
}

X11Desktop::X11Desktop() : X11Desktop(Options{}) {}

X11Desktop::X11Desktop(Options options) : options_(options) {
    if (!tmp_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    for (const char* sub :
         {"home", "home/.config", "home/.local/share", "home/.cache", "runtime"}) {
        QDir().mkpath(tmp_.path() + "/" + sub);
    }
    // The XDG base directory specification requires the runtime folder to be accessible to its
    // owner alone (mode 0700).
    QFile::setPermissions(tmp_.path() + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env_ = QProcessEnvironment::systemEnvironment();
    // Removing comes before the inserts below, so a variable named in both places ends up with the
    // test's value.
    for (const QString& var : recipe(QStringLiteral("unset"))) {
        env_.remove(var);
    }
    env_.insert("HOME", home());
    env_.insert("XDG_CONFIG_HOME", home() + "/.config");
    env_.insert("XDG_DATA_HOME", home() + "/.local/share");
    env_.insert("XDG_CACHE_HOME", home() + "/.cache");
    env_.insert("XDG_RUNTIME_DIR", tmp_.path() + "/runtime");

    if (!startServer())
        return;
    env_.insert("DISPLAY", display());

    xcb_ = std::make_unique<Xcb>();
    xcb_->c = xcb_connect(display().toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(xcb_->c)) {
        error_ = QStringLiteral("cannot connect to %1").arg(display());
        return;
    }
    xcb_->root = xcb_setup_roots_iterator(xcb_get_setup(xcb_->c)).data->root;

    // A private session bus, so nothing reaches the developer's own session.
    QProcess* bus = startRole(*this, QStringLiteral("bus"));
    if (!bus->waitForReadyRead(5000)) {
        error_ = QStringLiteral("dbus-daemon did not start");
        return;
    }
    env_.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(bus->readLine()).trimmed());

    if (options_.windowManager) {
        startRole(*this, QStringLiteral("window-manager"));
        // A window manager following EWMH sets this root property once it runs; only its presence
        // is checked.
        if (!waitFor([&] { return hasRootProperty("_NET_SUPPORTING_WM_CHECK"); }, 10000)) {
            error_ = QStringLiteral("openbox did not come up");
            return;
        }
    }
    if (options_.compositor && !startCompositor()) {
        error_ = QStringLiteral("picom did not come up");
        return;
    }
    if (options_.tray) {
        startRole(*this, QStringLiteral("tray"));
        if (!waitFor([&] { return selectionHasOwner("_NET_SYSTEM_TRAY_S0"); }, 10000)) {
            error_ = QStringLiteral("trayer did not come up");
            return;
        }
    }
}

bool X11Desktop::startServer() {
    const QStringList words = recipe(QStringLiteral("server"), options_.width, options_.height);
    QProcess* server = start(words.value(0), words.mid(1));
    // The server writes its display's number once it listens.
    waitFor(
        [&] {
            // Waiting on the process is what reads its pipe here, since no event loop runs in
            // between.
            server->waitForReadyRead(50);
            // A whole line is required so that a number that has only partly arrived is not
            // parsed; a server that exits ends the wait early.
            return server->canReadLine() || server->state() != QProcess::Running;
        },
        10000);
    bool ok = false;
    displayNumber_ = QString::fromLatin1(server->readLine()).trimmed().toInt(&ok);
    if (!ok || server->state() != QProcess::Running) {
        error_ = QStringLiteral("Xvfb did not start");
        return false;
    }
    server_ = server;
    return true;
}

X11Desktop::~X11Desktop() {
    xcb_.reset();
    // Newest first: the programs under test, then tray, compositor, window manager, bus, server.
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
        stopChildProcess(it->get());
    }
}

// The returned pointer stays owned by processes_, so callers must not delete it. On equal names
// extraEnv wins over env_.
QProcess* X11Desktop::start(const QString& program, const QStringList& args,
                            const QProcessEnvironment& extraEnv) {
    QProcessEnvironment env = env_;
    env.insert(extraEnv);
    processes_.push_back(startChildProcess(env, program, args));
    return processes_.back().get();
}

QString X11Desktop::run(const QString& program, const QStringList& args, int timeoutMs,
                        int* exitCode) {
    QProcess process;
    process.setProcessEnvironment(env_);
    tieToTestProcess(process);
    process.start(program, args);
    if (!process.waitForFinished(timeoutMs)) {
        // A killed process counts as a crash exit, so a timeout reports -1 in exitCode; whatever
        // it had printed is still returned.
        process.kill();
        process.waitForFinished(1000);
    }
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

QImage X11Desktop::screenshot() {
    const QString file = tmp_.path() + QStringLiteral("/screenshot.png");
    // With the old picture gone, a failed capture gives a null image, not the previous screenshot.
    QFile::remove(file);
    run("import", {"-silent", "-window", "root", file});
    return QImage(file);
}

std::map<int, QString> X11Desktop::keyboardMap() {
    std::map<int, QString> map;
    // "keycode  28 = t T t T", or "keycode   8 =" for a key code without symbols.
    for (const QString& line : run("xmodmap", {"-pke"}).split('\n', Qt::SkipEmptyParts)) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        // In "keycode 28 = t T t T" word 1 is the code and word 3 the first symbol. "keycode 8 ="
        // has just three words, so value(3) stores an empty string and the code stays in the map
        // as a spare.
        if (words.size() >= 3 && words[0] == QLatin1String("keycode"))
            map[words[1].toInt()] = words.value(3);
    }
    return map;
}

bool X11Desktop::splitIntoTwoMonitors() {
    // An odd width gives the extra pixel to the right monitor: 1281 splits into 640 and 641.
    const int half = options_.width / 2;
    int code = 0;
    run("xrandr",
        {"--setmonitor", "LEFT", QStringLiteral("%1/300x%2/200+0+0").arg(half).arg(options_.height),
         "screen"},
        10000, &code);
    if (code != 0)
        return false;
    return addMonitor("RIGHT", half, 0, options_.width - half, options_.height);
}

bool X11Desktop::addMonitor(const QString& name, int x, int y, int width, int height) {
    int code = 0;
    // The geometry is width/mm x height/mm + x + y: 640 by 720 at x 640 becomes
    // "640/300x720/200+640+0". "none" means no output belongs to the monitor.
    run("xrandr",
        {"--setmonitor", name,
         QStringLiteral("%1/300x%2/200+%3+%4").arg(width).arg(height).arg(x).arg(y), "none"},
        10000, &code);
    return code == 0;
}

bool X11Desktop::removeMonitor(const QString& name) {
    int code = 0;
    run("xrandr", {"--delmonitor", name}, 10000, &code);
    return code == 0;
}

void X11Desktop::stopServer() {
    // Resetting xcb_ first also makes the later property and selection checks return false instead
    // of using a dead connection.
    xcb_.reset();
    stopChildProcess(server_);
    server_ = nullptr;
}

void X11Desktop::stopCompositor() {
    stopChildProcess(compositor_);
    compositor_ = nullptr;
    // Waiting for the selection to be free keeps a following startCompositor() from mistaking the
    // old owner for the new one.
    waitFor([&] { return !selectionHasOwner("_NET_WM_CM_S0"); }, 5000);
}

bool X11Desktop::startCompositor() {
    compositor_ = startRole(*this, QStringLiteral("compositor"));
    return waitFor([&] { return selectionHasOwner("_NET_WM_CM_S0"); }, 10000);
}

bool X11Desktop::hasRootProperty(const char* atomName) {
    if (!xcb_ || !xcb_->c)
        return false;
    const xcb_atom_t atom = xcb_->atom(atomName);
    auto* reply = xcb_get_property_reply(
        xcb_->c, xcb_get_property(xcb_->c, 0, xcb_->root, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
        nullptr);
    if (!reply)
        return false;
    // A missing property still gets a reply, with type None; a null reply means the request itself
    // failed.
    const bool present = reply->type != XCB_ATOM_NONE;
    std::free(reply);
    return present;
}

bool X11Desktop::selectionHasOwner(const char* atomName) {
    if (!xcb_ || !xcb_->c)
        return false;
    const xcb_atom_t atom = xcb_->atom(atomName);
    auto* reply =
        xcb_get_selection_owner_reply(xcb_->c, xcb_get_selection_owner(xcb_->c, atom), nullptr);
    if (!reply)
        return false;
    const bool owned = reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

}  // namespace vantaro::e2e
