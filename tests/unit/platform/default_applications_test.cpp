// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/default_applications.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace vantaro {
namespace {

// Checks which desktop entries GioDefaultApplications finds, using a private tree of XDG folders
// built with the two helpers here. The test writes the entries and a list of defaults, then points
// the environment at them in a child process. The child prints one line per lookup, and the parent
// compares that text with a pattern. This helper creates the parent folders first. If the file
// cannot be opened it writes nothing, which then shows as a failed lookup.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(text);
    }
}

// extra is put after the Exec line and so belongs to the same group. Each line in it needs its own
// line break.
QByteArray entry(const char* name, const char* exec, const char* extra = "") {
    return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=" + exec + "\n" +
           extra;
}

// GIO reads the XDG folders once per process, so the lookups run in a child process whose
// environment points at a private tree, and the child reports what it found.
TEST(GioDefaultApplicationsTest, FindsHandlersAndInstalledEntriesInTheXdgFolders) {
    // In this style the child starts the test program afresh and runs this test from its top, so
    // GIO has read no folders before the environment is set. The code down to EXPECT_EXIT thus
    // runs in both processes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir root;
    const QString data = root.filePath("data");
    const QString system = root.filePath("system");
    const QString config = root.filePath("config");
    const QString apps = data + "/applications/";
    // Both entries handle calendars. The defaults list names the second, so an answer of cal-one
    // would mean the list was not used.
    writeFile(apps + "cal-one.desktop", entry("Cal One", "true", "MimeType=text/calendar;\n"));
    writeFile(apps + "cal-two.desktop", entry("Cal Two", "true", "MimeType=text/calendar;\n"));
    writeFile(apps + "gnote.desktop", entry("Gnote", "true"));
    // TryExec names a program that does not exist, so GIO treats the entry as not installed. The
    // notes lookup must pass over it and go on to gnote.
    writeFile(apps + "missing-program.desktop",
              entry("Gone", "true", "TryExec=/nonexistent/vantaro-test-program\n"));
    // In the system folder rather than the user's, so both places have to be searched.
    writeFile(system + "/applications/xterm.desktop", entry("XTerm", "true"));
    writeFile(config + "/mimeapps.list", "[Default Applications]\ntext/calendar=cal-two.desktop\n");

    // The child builds its own tree in another temporary folder.
    const char* const expected =
        "calendar=file:///[^\n]*/data/applications/cal-two[.]desktop\n"
        "folder=none\n"
        "notes=file:///[^\n]*/data/applications/gnote[.]desktop\n"
        "terminal=file:///[^\n]*/system/applications/xterm[.]desktop\n";
    // The pattern is matched against standard error, which is why the child prints there. The
    // variables must be set before the first GIO lookup. std::exit() does not destroy local
    // objects, so the child removes its tree itself.
    EXPECT_EXIT(
        {
            setenv("XDG_DATA_HOME", data.toUtf8().constData(), 1);
            setenv("XDG_DATA_DIRS", system.toUtf8().constData(), 1);
            setenv("XDG_CONFIG_HOME", config.toUtf8().constData(), 1);
            setenv("XDG_CONFIG_DIRS", config.toUtf8().constData(), 1);
            unsetenv("XDG_CURRENT_DESKTOP");
            GioDefaultApplications gio;
            auto text = [](const std::optional<QString>& url) {
                // The folder lookup must end here, as no entry in the tree declares
                // inode/directory.
                return url ? url->toStdString() : std::string("none");
            };
            std::fprintf(stderr, "calendar=%s\nfolder=%s\nnotes=%s\nterminal=%s\n",
                         text(gio.defaultHandler("text/calendar")).c_str(),
                         text(gio.defaultHandler("inode/directory")).c_str(),
                         text(gio.firstInstalled({"absent.desktop", "missing-program.desktop",
                                                  "gnote.desktop", "xterm.desktop"}))
                             .c_str(),
                         text(gio.firstInstalled({"absent.desktop", "xterm.desktop"})).c_str());
            root.remove();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), expected);
}

}  // namespace
}  // namespace vantaro
