// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "e2e/gnome_session.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include "e2e/child_process.h"

namespace vantaro::e2e {

namespace {

// Brings up a private GNOME desktop in a temporary folder and lets a test question and steer it
// over D-Bus. The constructor does the work in order: home and settings, two private bus daemons,
// the headless Shell, then a wait until its overview is shut. Each step adds to env_, which every
// later child process gets at its start, so the order of steps decides who sees what. Child
// processes are kept in processes_ and stopped in reverse. Questions to the Shell go through
// call(), one short-lived connection each, and mostly return nullopt when no reply comes.
constexpr char kShell[] = "org.gnome.Shell";
constexpr char kProgram[] = "invalid.vantaro.Vantaro";
constexpr char kExtensionPath[] = "/invalid/vantaro/Vantaro/ShellExtension";
constexpr char kScreenSaver[] = "org.gnome.ScreenSaver";
constexpr char kScreenSaverPath[] = "/org/gnome/ScreenSaver";

// GSettings read from a key file instead of dconf: no settings service to start.
constexpr char kSettings[] =
    "[org/gnome/shell]\n"
    "enabled-extensions=['" VANTARO_GNOME_EXTENSION_UUID
    "']\n"
    "welcome-dialog-last-shown-version='999'\n"
    "[org/gnome/desktop/interface]\n"
    "enable-animations=false\n";

// The parent folders are made first because opening a QFile does not create them. A failed open or
// a short write gives false.
bool writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// The GNOME display manager, as far as the Shell asks for it before it builds its screen shield:
// its manager object's version.
class DisplayManagerStandIn final : public QDBusVirtualObject {
public:
    static constexpr char service[] = "org.gnome.DisplayManager";
    static constexpr char path[] = "/org/gnome/DisplayManager/Manager";

    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.gnome.DisplayManager.Manager\">"
            "<property name=\"Version\" type=\"s\" access=\"read\"/></interface>");
    }
    // Only a Get of Version is answered. Get carries the interface name and then the property
    // name, hence argument 1; a message with fewer arguments yields an empty string there and does
    // not match. On false, QtDBus answers the caller with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        if (message.interface() != QLatin1String("org.freedesktop.DBus.Properties") ||
            message.member() != QLatin1String("Get") ||
            message.arguments().value(1).toString() != QLatin1String("Version")) {
            return false;
        }
        // A Get reply must carry a variant, so the string is wrapped in QDBusVariant; a bare one
        // would go out with the signature "s" instead of "v".
        return bus.send(
            message.createReply(QVariant::fromValue(QDBusVariant(QStringLiteral("43.9")))));
    }
};

}  // namespace

GnomeSession::GnomeSession() : GnomeSession(Options{}) {}

// A failed step does not throw: it fills error_ and returns. The object is then complete, so the
// destructor still stops whatever was started up to that point.
GnomeSession::GnomeSession(Options options) : options_(options) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("gnome-shell"));
    if (shell.isEmpty()) {
        error_ = QStringLiteral("gnome-shell is not installed (scripts/install-deps installs it)");
        return;
    }
    if (!tmp_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    const QString root = tmp_.path();
    for (const char* sub : {"home", "home/.config", "home/.local/share", "home/.cache", "runtime"})
        QDir().mkpath(root + "/" + sub);
    // The XDG base directory rules ask for a runtime folder that only its owner can enter (mode
    // 0700).
    QFile::setPermissions(root + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QByteArray settings = kSettings;
    // This line has to follow kSettings directly: kSettings ends inside
    // [org/gnome/desktop/interface], and a key belongs to the last group opened. A scale of 2 adds
    // "scaling-factor=uint32 2" there; after the [org/gnome/mutter] group below it would land in
    // the wrong one.
    if (options_.scale > 1)
        settings += "scaling-factor=uint32 " + QByteArray::number(options_.scale) + "\n";
    if (options_.logicalLayout)
        settings += "[org/gnome/mutter]\nexperimental-features=['scale-monitor-framebuffer']\n";
    // This is where GLib's keyfile backend looks below XDG_CONFIG_HOME, so the path must agree
    // with the XDG_CONFIG_HOME and GSETTINGS_BACKEND set further down.
    if (!writeFile(root + "/home/.config/glib-2.0/settings/keyfile", settings)) {
        error_ = QStringLiteral("cannot write the settings");
        return;
    }
    // Without this option the settings still list the extension as enabled, but this home holds no
    // files for it.
    if (options_.extension) {
        const QString to = root + "/home/.local/share/gnome-shell/extensions/" +
                           QStringLiteral(VANTARO_GNOME_EXTENSION_UUID);
        QDir().mkpath(to + "/schemas");
        for (const char* file : {"/extension.js", "/metadata.json", "/trail_shading.glsl",
                                 "/schemas/gschemas.compiled"}) {
            // The copy fails when the source is missing, so an extension that was not built ends
            // the setup here and not after the long wait for its object.
            if (!QFile::copy(QStringLiteral(VANTARO_GNOME_EXTENSION) + file, to + file)) {
                error_ = QStringLiteral("the extension is not built in " VANTARO_GNOME_EXTENSION);
                return;
            }
        }
    }

    env_ = QProcessEnvironment::systemEnvironment();
    // These would tie the children to the desktop the tests are run from: its display, its buses,
    // its settings backend. Those the private session needs are set again below.
    for (const char* var :
         {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS",
          "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "QT_QPA_PLATFORM", "GSETTINGS_BACKEND"}) {
        env_.remove(var);
    }
    env_.insert("HOME", root + "/home");
    env_.insert("XDG_CONFIG_HOME", root + "/home/.config");
    env_.insert("XDG_DATA_HOME", root + "/home/.local/share");
    env_.insert("XDG_CACHE_HOME", root + "/home/.cache");
    env_.insert("XDG_RUNTIME_DIR", root + "/runtime");
    env_.insert("GSETTINGS_BACKEND", "keyfile");

    QProcess* bus = start(QStringLiteral("dbus-daemon"),
                          {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    // The daemon prints its address on standard output once it listens, so the first readable line
    // is both the sign that it is up and the address itself.
    if (!bus->waitForReadyRead(5000)) {
        error_ = QStringLiteral("dbus-daemon did not start");
        return;
    }
    env_.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(bus->readLine()).trimmed());
    // The Shell asks the system bus for logind and friends, and gives up without one; a second
    // private bus answers for it (no one owns those names there).
    QProcess* systemBus = start(QStringLiteral("dbus-daemon"),
                                {"--session", "--nofork", "--nopidfile", "--print-address=1",
                                 "--address=unix:path=" + root + "/runtime/fake_system_bus"});
    if (!systemBus->waitForReadyRead(5000)) {
        error_ = QStringLiteral("the stand-in system bus did not start");
        return;
    }
    // Must be in env_ before standInForTheDisplayManager(), which reads the address from there,
    // and before the Shell starts.
    env_.insert("DBUS_SYSTEM_BUS_ADDRESS", QString::fromUtf8(systemBus->readLine()).trimmed());
    if (options_.screenShield && !standInForTheDisplayManager()) {
        error_ = QStringLiteral("cannot stand in for the display manager");
        return;
    }

    // Its output goes to a file: nothing would read a pipe, and a full one would stop the Shell.
    shellLog_ = root + "/shell.log";
    // exec puts the Shell in the place of sh, so the QProcess kept in processes_ is the Shell
    // itself: its state can be watched and stopping it stops the Shell. The arguments after the
    // script become $0, $1 and $2: the executable, the monitor size (width 1280 and height 800
    // give "1280x800") and the log file.
    start(QStringLiteral("sh"),
          {"-c", "exec \"$0\" --headless --wayland --no-x11 --virtual-monitor \"$1\" > \"$2\" 2>&1",
           shell, QStringLiteral("%1x%2").arg(options_.width).arg(options_.height), shellLog_});
    // Set after the Shell's start, so only its clients inherit it. The runtime folder is new, so
    // the first free socket name is wayland-0.
    env_.insert("WAYLAND_DISPLAY", "wayland-0");
    if (!waitForShell()) {
        QFile log(shellLog_);
        log.open(QIODevice::ReadOnly);
        // Adds the last 2000 bytes of the log, or all of a shorter one, to the reason
        // waitForShell() has set.
        error_ += QStringLiteral(": ") + QString::fromUtf8(log.readAll().right(2000));
    }
}

GnomeSession::~GnomeSession() {
    // Last started, first stopped: clients go before the Shell, and the Shell before the buses it
    // is connected to.
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it)
        stopChildProcess(it->get());
    if (displayManagerThread_) {
        QDBusConnection::disconnectFromBus(QStringLiteral("gnome-session-system-") + tmp_.path());
        displayManagerThread_->quit();
        displayManagerThread_->wait();
    }
}

bool GnomeSession::standInForTheDisplayManager() {
    displayManagerThread_ = std::make_unique<QThread>();
    displayManager_ = std::make_unique<DisplayManagerStandIn>();
    // The constructor goes on to block in waitForShell() without an event loop, so the object
    // needs a thread with its own loop to answer the Shell meanwhile.
    displayManager_->moveToThread(displayManagerThread_.get());
    displayManagerThread_->start();
    QDBusConnection bus =
        QDBusConnection::connectToBus(env_.value(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS")),
                                      QStringLiteral("gnome-session-system-") + tmp_.path());
    // The object is registered before the name, so whoever sees the name finds the object behind
    // it. Qt keeps the named connection open after this function returns, until the destructor
    // disconnects it.
    return bus.registerVirtualObject(QLatin1String(DisplayManagerStandIn::path),
                                     displayManager_.get()) &&
           bus.registerService(QLatin1String(DisplayManagerStandIn::service));
}

QString GnomeSession::busAddress() const {
    return env_.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
}

// With a name in owning, the message is sent as the owner of that name, for services that answer
// only certain callers. The connection name is the same for every call of a session, so two calls
// must not overlap: they would share one connection.
QDBusMessage GnomeSession::call(const QDBusMessage& message, const QString& owning, int ms) {
    // A connection of its own, closed after the call, so that a name it owns goes with it.
    const QString connection = QStringLiteral("gnome-session-call-") + tmp_.path();
    QDBusMessage reply;
    {
        // The inner scope lets go of bus before disconnectFromBus(): a QDBusConnection still alive
        // would keep the connection, and any name it owns, open.
        QDBusConnection bus = QDBusConnection::connectToBus(busAddress(), connection);
        if (!owning.isEmpty())
            bus.interface()->registerService(owning);
        reply = bus.call(message, QDBus::Block, ms);
    }
    QDBusConnection::disconnectFromBus(connection);
    return reply;
}

bool GnomeSession::hasObject(const QString& path) {
    const QDBusMessage reply = call(QDBusMessage::createMethodCall(
        QLatin1String(kShell), path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect")));
    // A reply alone proves little: a path that is merely the parent of other objects can answer
    // with child nodes and no interface of its own.
    return reply.type() == QDBusMessage::ReplyMessage &&
           reply.arguments().value(0).toString().contains(QStringLiteral("<interface"));
}

bool GnomeSession::waitForObject(const QString& path, int ms) {
    // The last process started is taken to be the Shell. That holds while the constructor runs,
    // but no longer once a program or client has been started.
    QProcess* shell = processes_.back().get();
    for (QDeadlineTimer deadline(ms); !deadline.hasExpired(); QThread::msleep(100)) {
        // A Shell that has exited will not answer any more, so the rest of the time is not waited
        // out.
        if (shell->state() != QProcess::Running)
            return false;
        if (hasObject(path))
            return true;
    }
    return false;
}

bool GnomeSession::waitForStartUp(int ms) {
    QProcess* shell = processes_.back().get();
    // The deadline is tested after the log is read, so the log is looked at once more even when
    // time has just run out.
    for (QDeadlineTimer deadline(ms); shell->state() == QProcess::Running; QThread::msleep(100)) {
        QFile log(shellLog_);
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains("GNOME Shell started at"))
            return true;
        if (deadline.hasExpired())
            break;
    }
    return false;
}

bool GnomeSession::waitForShell() {
    // Up once the Shell's object answers, then the extension's, the Shell has started up and
    // the overview it opens then is closed.
    shellCameUp_ = waitForObject(QStringLiteral("/org/gnome/Shell"), 60000);
    // shellCameUp_ stays true when a later step fails. The tests rely on this: they skip when the
    // Shell never came up, and fail when it did but the session is still not usable.
    if (!shellCameUp_) {
        error_ = QStringLiteral("gnome-shell did not come up");
        return false;
    }
    if (options_.extension && !waitForObject(QLatin1String(kExtensionPath), 20000)) {
        error_ = QStringLiteral("the extension did not come up");
        return false;
    }
    if (!waitForStartUp(60000)) {
        error_ = QStringLiteral("gnome-shell did not finish starting up");
        return false;
    }
    for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(100)) {
        const std::optional<bool> overview = overviewActive();
        // An empty optional does not equal false, so a Shell that gave no answer counts as not yet
        // shut and is asked again.
        if (overview == false)
            return true;
        setOverviewActive(false);
    }
    error_ = QStringLiteral("the overview did not close");
    return false;
}

std::optional<bool> GnomeSession::overviewActive() {
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QLatin1String(kShell), QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << QLatin1String(kShell) << QStringLiteral("OverviewActive");
    const QDBusMessage reply = call(ask);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    // Get wraps the value in a variant, which has to be unpacked before the bool can be read.
    return reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

// The Shell answers this interface only for a few known callers; owning the name of the GTK portal
// backend makes this connection one of them.
QDBusMessage GnomeSession::askIntrospect(const QString& method) {
    return call(QDBusMessage::createMethodCall(
                    QLatin1String(kShell), QStringLiteral("/org/gnome/Shell/Introspect"),
                    QStringLiteral("org.gnome.Shell.Introspect"), method),
                QStringLiteral("org.freedesktop.impl.portal.desktop.gtk"));
}

std::optional<std::vector<QVariantMap>> GnomeSession::windows() {
    const QDBusMessage reply = askIntrospect(QStringLiteral("GetWindows"));
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    std::vector<QVariantMap> result;
    // The reply is a map of window id to properties, which QtDBus hands over undecoded. The const
    // matters: it selects the reading forms of beginMapEntry() and endMapEntry() instead of the
    // writing ones.
    const QDBusArgument windows = reply.arguments().value(0).value<QDBusArgument>();
    windows.beginMap();
    while (!windows.atEnd()) {
        qulonglong id = 0;
        QVariantMap window;
        windows.beginMapEntry();
        windows >> id >> window;
        windows.endMapEntry();
        result.push_back(window);
    }
    windows.endMap();
    return result;
}

// Decoded like windows(), but the keys are strings, the application ids, and only they are kept.
// An empty list means nothing runs; nullopt means no answer.
std::optional<QStringList> GnomeSession::runningApplications() {
    const QDBusMessage reply = askIntrospect(QStringLiteral("GetRunningApplications"));
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    QStringList ids;
    const QDBusArgument apps = reply.arguments().value(0).value<QDBusArgument>();
    apps.beginMap();
    while (!apps.atEnd()) {
        QString id;
        QVariantMap app;
        apps.beginMapEntry();
        apps >> id >> app;
        apps.endMapEntry();
        ids.push_back(id);
    }
    apps.endMap();
    return ids;
}

// Gives the window's wm-class, not its title. No focused window gives an empty string, and nullopt
// is kept for a Shell that did not answer.
std::optional<QString> GnomeSession::focusedWindow() {
    const std::optional<std::vector<QVariantMap>> all = windows();
    if (!all)
        return std::nullopt;
    QString focused;
    for (const QVariantMap& window : *all) {
        if (window.value(QStringLiteral("has-focus")).toBool())
            focused = window.value(QStringLiteral("wm-class")).toString();
    }
    return focused;
}

// nullopt is not "unlocked": it also comes back when no one owns the screen saver's name.
std::optional<bool> GnomeSession::screenLocked() {
    QDBusMessage ask =
        QDBusMessage::createMethodCall(QLatin1String(kScreenSaver), QLatin1String(kScreenSaverPath),
                                       QLatin1String(kScreenSaver), QStringLiteral("GetActive"));
    // Asked for its state, the screen saver is not started: only what locks starts it.
    ask.setAutoStartService(false);
    const QDBusMessage reply = call(ask);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply.arguments().value(0).toBool();
}

void GnomeSession::unlockScreen() {
    QDBusMessage set =
        QDBusMessage::createMethodCall(QLatin1String(kScreenSaver), QLatin1String(kScreenSaverPath),
                                       QLatin1String(kScreenSaver), QStringLiteral("SetActive"));
    set << false;
    call(set);
}

// Judged by the extension's own D-Bus object, the same one waitForShell() waits for, so a Shell
// that does not answer also gives false.
bool GnomeSession::extensionEnabled() {
    return hasObject(QLatin1String(kExtensionPath));
}

bool GnomeSession::disableExtension() {
    QDBusMessage disable = QDBusMessage::createMethodCall(
        QLatin1String(kShell), QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("DisableExtension"));
    disable << QStringLiteral(VANTARO_GNOME_EXTENSION_UUID);
    const QDBusMessage reply = call(disable);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

void GnomeSession::setOverviewActive(bool active) {
    QDBusMessage set = QDBusMessage::createMethodCall(
        QLatin1String(kShell), QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    // Set takes the interface, the property and a variant, hence the wrapping. The reply is
    // dropped; a caller has to ask overviewActive() for the outcome, as waitForShell() does.
    set << QLatin1String(kShell) << QStringLiteral("OverviewActive")
        << QVariant::fromValue(QDBusVariant(active));
    call(set);
}

QImage GnomeSession::screenshot() {
    const QString file = tmp_.filePath(QStringLiteral("screenshot.png"));
    // With the old file gone, a failed shot gives a null image and not the previous picture.
    QFile::remove(file);
    QDBusMessage shoot = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("/org/gnome/Shell/Screenshot"),
        QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("Screenshot"));
    shoot << false << false << file;
    call(shoot, QStringLiteral("org.gnome.Screenshot"), 10000);
    return QImage(file).convertToFormat(QImage::Format_ARGB32);
}

QProcess* GnomeSession::startTrailDriver() {
    // Changed in a copy, so that processes started later do not inherit the Qt platform.
    QProcessEnvironment client = env_;
    client.insert("QT_QPA_PLATFORM", "wayland");
    processes_.push_back(startChildProcess(client,
                                           QStringLiteral(VANTARO_BIN_DIR "/vantaro-trail-driver"),
                                           {QStringLiteral("--gnome")}));
    return processes_.back().get();
}

QProcess* GnomeSession::start(const QString& program, const QStringList& args) {
    // processes_ owns the process; callers get a plain pointer that they must not delete and that
    // is good only as long as the session.
    processes_.push_back(startChildProcess(env_, program, args));
    return processes_.back().get();
}

QProcess* GnomeSession::startProgram(const QStringList& args) {
    // start() hands env_ to the child, so the two variables are put in for this one start and
    // taken out again. Other clients run without them.
    const QProcessEnvironment plain = env_;
    env_.insert("XDG_SESSION_TYPE", "wayland");
    env_.insert("XDG_CURRENT_DESKTOP", "GNOME");
    QProcess* program = start(QStringLiteral(VANTARO_BIN_DIR "/vantaro"), args);
    env_ = plain;
    return program;
}

QProcess* GnomeSession::startClient(const QString& program, const QStringList& args) {
    return start(program, args);
}

bool GnomeSession::waitForProgram(QProcess* vantaro) {
    const QString connection = QStringLiteral("gnome-session-program-") + tmp_.path();
    bool registered = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(busAddress(), connection);
        for (QDeadlineTimer deadline(15000); !deadline.hasExpired(); QThread::msleep(100)) {
            registered = bus.interface()->isServiceRegistered(QLatin1String(kProgram));
            // A program that exits before it claims its name ends the wait early, with false.
            if (registered || vantaro->state() != QProcess::Running)
                break;
        }
    }
    QDBusConnection::disconnectFromBus(connection);
    return registered;
}

}  // namespace vantaro::e2e
