#include "platform/login_item.h"

#include <glib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace vantaro {

namespace {

constexpr const char* kGroup = "Desktop Entry";

// The program an Exec value starts: its first argument, with the literal-percent field
// code undone.
QString programOf(const QByteArray& exec) {
    gchar** argv = nullptr;
    if (!g_shell_parse_argv(exec.constData(), nullptr, &argv, nullptr))
        return {};
    QString program = QFile::decodeName(argv[0]);
    g_strfreev(argv);
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

bool isRunnable(const QString& program) {
    if (program.isEmpty())
        return false;
    if (!QFileInfo(program).isAbsolute()) {
        return !QStandardPaths::findExecutable(program).isEmpty();
    }
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable();
}

}  // namespace

QString XdgAutostartLoginItem::defaultEntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/vantaro.desktop");
}

QString XdgAutostartLoginItem::execLine(const QString& program) {
    // Desktop-entry quoting: the whole argument in double quotes, a backslash before each
    // double quote, backquote, dollar and backslash, and % doubled (no field code).
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return QStringLiteral("\"%1\" --startup").arg(quoted);
}

XdgAutostartLoginItem::XdgAutostartLoginItem(QString program, QString entryPath)
    : program_(std::move(program)), entryPath_(std::move(entryPath)) {}

LoginItem::Status XdgAutostartLoginItem::status() {
    const QFileInfo entry(entryPath_);
    if (!entry.exists() && !entry.isSymLink())
        return Status::notRegistered;
    GKeyFile* file = g_key_file_new();
    Status result = Status::notFound;
    if (g_key_file_load_from_file(file, QFile::encodeName(entryPath_).constData(), G_KEY_FILE_NONE,
                                  nullptr)) {
        const bool hidden = g_key_file_get_boolean(file, kGroup, "Hidden", nullptr);
        gchar* exec = g_key_file_get_string(file, kGroup, "Exec", nullptr);
        if (!hidden && exec && isRunnable(programOf(exec)))
            result = Status::enabled;
        g_free(exec);
    }
    g_key_file_free(file);
    return result;
}

std::optional<QString> XdgAutostartLoginItem::registerItem() {
    GKeyFile* file = g_key_file_new();
    g_key_file_set_string(file, kGroup, "Type", "Application");
    g_key_file_set_string(file, kGroup, "Name", "Vantaro");
    g_key_file_set_string(file, kGroup, "Exec", execLine(program_).toUtf8().constData());
    g_key_file_set_boolean(file, kGroup, "Terminal", false);
    g_key_file_set_boolean(file, kGroup, "X-GNOME-Autostart-enabled", true);
    gsize length = 0;
    gchar* text = g_key_file_to_data(file, &length, nullptr);
    const QByteArray data(text, static_cast<qsizetype>(length));
    g_free(text);
    g_key_file_free(file);

    // A failure here is reported by opening the file below, with the system's own words.
    QDir().mkpath(QFileInfo(entryPath_).absolutePath());
    QSaveFile save(entryPath_);
    if (!save.open(QIODevice::WriteOnly) || save.write(data) != data.size() || !save.commit()) {
        return save.errorString();
    }
    return std::nullopt;
}

std::optional<QString> XdgAutostartLoginItem::unregisterItem() {
    QFile entry(entryPath_);
    if (!entry.remove())
        return entry.errorString();
    return std::nullopt;
}

}  // namespace vantaro
