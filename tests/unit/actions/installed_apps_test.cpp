// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "actions/installed_apps.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include "actions/catalogue_launcher.h"
#include "support/fake_application_launcher.h"
#include "unit/executable_file.h"
#include "unit/temporary_home.h"

namespace vantaro {
namespace {

using testing::TemporaryHome;
using testing::writeExecutable;

// Desktop entries written into a private tree and read by GIO, as the program reads them.
class InstalledAppsTest : public ::testing::Test {
protected:
    // Declared ahead of the paths below because members are initialised in declaration order, and
    // those paths are built from home.root() and home.dataHome().
    TemporaryHome home;
    GioDesktopEntryReader reader;
    // Paths only: a folder comes into being when the first entry is written into it, so a test can
    // leave one of them absent.
    QString system = home.root() + "/usr/share/applications";
    QString local = home.root() + "/usr/local/share/applications";
    QString user = home.dataHome() + "/applications";

    // Exec names "true" because GIO refuses an entry whose program it cannot find on the PATH. The
    // extra text lands after the Exec line, still inside the [Desktop Entry] group, so it must be
    // whole lines ending in a newline. A failed assertion here leaves only this helper; the
    // calling test goes on.
    static void addEntry(const QString& path, const QString& name, const QByteArray& extra = {}) {
        ASSERT_TRUE(writeExecutable(path, "[Desktop Entry]\nType=Application\nName=" +
                                              name.toUtf8() + "\nExec=true %U\n" + extra));
    }
    // Order and duplicates are kept, so a comparison with the result checks sorting and count as
    // well as content.
    static QStringList names(const std::vector<InstalledApps::App>& apps) {
        QStringList result;
        for (const auto& app : apps)
            result.append(app.name);
        return result;
    }
};

TEST_F(InstalledAppsTest, FoldersComeFromTheDataHomeThenTheDataDirsThenFlatpak) {
    // Four elements, two of them usable: the relative path and the empty element between the
    // double colons are dropped, leaving /opt/a and /opt/c in their given order.
    home.set("XDG_DATA_DIRS", "/opt/a:relative/b::/opt/c");
    EXPECT_EQ(
        InstalledApps::defaultFolders(),
        (QStringList{home.dataHome() + "/applications", "/opt/a/applications",
                     "/opt/c/applications", home.dataHome() + "/flatpak/exports/share/applications",
                     "/var/lib/flatpak/exports/share/applications"}));
    // A variable that is set but empty counts as unset and gives the standard pair of data dirs.
    // mid(1, 2) skips the data home's folder at index 0 and takes the two after it.
    home.set("XDG_DATA_DIRS", "");
    EXPECT_EQ(InstalledApps::defaultFolders().mid(1, 2),
              (QStringList{"/usr/local/share/applications", "/usr/share/applications"}));
}

// A tree as a desktop has it: the user's own entries win over the system's of the same
// desktop-file ID, even those the user hid; one data dir over the next; Flatpak's last.
TEST_F(InstalledAppsTest, TheFirstFileOfADesktopFileIdWinsInXdgOrder) {
    // Lies where defaultFolders() looks for the user's Flatpak exports, so it is scanned although
    // XDG_DATA_DIRS does not name it.
    const QString flatpak = home.dataHome() + "/flatpak/exports/share/applications";
    // Local stands before system, which is what makes "Local Viewer" beat "System Viewer". The
    // variable must be set before the catalogue is built without a folder list.
    home.set("XDG_DATA_DIRS", home.root() + "/usr/local/share:" + home.root() + "/usr/share");
    addEntry(system + "/editor.desktop", "System Editor");
    addEntry(user + "/editor.desktop", "My Editor");
    addEntry(system + "/mail.desktop", "Mail");
    addEntry(user + "/mail.desktop", "Mail", "NoDisplay=true\n");  // hidden by the user
    addEntry(system + "/game.desktop", "Game");
    addEntry(user + "/game.desktop", "Game", "Hidden=true\n");  // removed by the user
    addEntry(system + "/viewer.desktop", "System Viewer");
    addEntry(local + "/viewer.desktop", "Local Viewer");
    addEntry(system + "/player.desktop", "Player");
    addEntry(flatpak + "/player.desktop", "Flatpak Player");
    addEntry(flatpak + "/org.example.Paint.desktop", "Paint");
    // Two IDs of one display name are two applications.
    addEntry(system + "/term-a.desktop", "Terminal");
    // Duplicates are judged by file name, not by the Name key, so both of these stay in the list.
    addEntry(system + "/term-b.desktop", "Terminal");

    // With no folder list given, the folders come from the environment prepared above.
    InstalledApps catalogue(reader);
    const std::vector<InstalledApps::App>& apps = catalogue.all();
    // Eight desktop-file IDs were written. The user's mail and game entries claim their IDs and
    // then hide them, so the system's copies do not show through, and six applications remain.
    EXPECT_EQ(names(apps), (QStringList{"Local Viewer", "My Editor", "Paint", "Player", "Terminal",
                                        "Terminal"}));
    QStringList urls;
    for (const auto& app : apps)
        urls << app.url.toLocalFile();
    // The URL has to be that of the winning file, since it is what gets stored and launched.
    EXPECT_TRUE(urls.contains(user + "/editor.desktop"));
    EXPECT_TRUE(urls.contains(local + "/viewer.desktop"));
    EXPECT_TRUE(urls.contains(system + "/player.desktop"));
}

// A stored application is found by its desktop-file ID, wherever its file was; a file the
// catalogue does not list is no application at all.
TEST_F(InstalledAppsTest, FindsApplicationsByDesktopFileId) {
    addEntry(system + "/editor.desktop", "Editor");
    addEntry(system + "/secret.desktop", "Secret", "NoDisplay=true\n");
    addEntry(home.root() + "/elsewhere/x.desktop", "X");
    InstalledApps catalogue(reader, {system});
    // Nothing exists at this path. Only its last part, editor.desktop, is matched, so a choice
    // stored before the file moved still resolves.
    const InstalledApps::App* editor =
        catalogue.find(QUrl::fromLocalFile(home.root() + "/old/place/editor.desktop"));
    // Stops the test on null, because the next line dereferences the pointer.
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->url, QUrl::fromLocalFile(system + "/editor.desktop"));
    // A valid entry on disk, but its folder is not among those given to the catalogue, so its ID
    // is unknown.
    EXPECT_EQ(catalogue.find(QUrl::fromLocalFile(home.root() + "/elsewhere/x.desktop")), nullptr);
    EXPECT_EQ(catalogue.find(QUrl::fromLocalFile(system + "/secret.desktop")), nullptr);
    // The last part equals a listed ID, yet the URL is not a local file and must not match.
    EXPECT_EQ(catalogue.find(QUrl("https://example.com/editor.desktop")), nullptr);
    EXPECT_EQ(catalogue.find(QUrl()), nullptr);

    // The launcher starts only what the catalogue lists, and the catalogue's own file.
    FakeApplicationLauncher gio;
    CatalogueLauncher launcher(catalogue, gio);
    // The first two launches must leave no trace in the fake. The third passes the outdated path,
    // and the fake must receive the URL from the catalogue instead.
    launcher.launch(QUrl::fromLocalFile(home.root() + "/elsewhere/x.desktop"));
    launcher.launch(QUrl::fromLocalFile(system + "/secret.desktop"));
    launcher.launch(QUrl::fromLocalFile(home.root() + "/old/place/editor.desktop"));
    EXPECT_EQ(gio.launched, QList<QUrl>{QUrl::fromLocalFile(system + "/editor.desktop")});
}

// Names compare without regard to case and with digit runs taken as numbers, so "Tool 2" comes
// before "Tool 10" although the character 1 sorts before 2. The entries after "Alpha" in the
// system folder are there to be left out, one for each reason.
TEST_F(InstalledAppsTest, NaturalOrder) {
    addEntry(system + "/editor.desktop", "Editor");
    // Written before a-mail.desktop, so the expected order of the two cannot come from the order
    // of creation.
    addEntry(system + "/b-mail.desktop", "mail");
    addEntry(system + "/a-mail.desktop", "Mail");  // case only: the order of the files
    addEntry(system + "/tool10.desktop", "Tool 10");
    addEntry(system + "/tool2.desktop", "Tool 2");
    addEntry(system + "/zeta.desktop", "zeta");
    addEntry(system + "/Alpha.desktop", "Alpha");
    addEntry(system + "/nested/inner.desktop", "Inner");  // subfolder: not scanned
    addEntry(system + "/hidden.desktop", "Hidden", "NoDisplay=true\n");
    addEntry(system + "/removed.desktop", "Removed", "Hidden=true\n");
    // OnlyShowIn limits an entry to the desktops it names, and the running one is not among them.
    addEntry(system + "/elsewhere.desktop", "Elsewhere", "OnlyShowIn=NoSuchDesktop;\n");
    // TryExec names a program that must exist for the entry to count as installed.
    addEntry(system + "/missing.desktop", "Missing", "TryExec=/nonexistent/program\n");
    addEntry(system + "/upper.DESKTOP", "Upper");  // suffix is exact
    // A well-formed desktop entry, but of type Link, so there is no application to launch.
    ASSERT_TRUE(writeExecutable(system + "/link.desktop",
                                "[Desktop Entry]\nType=Link\nName=Link\nURL=https://x\n"));
    // A file that cannot be parsed is skipped and must not end the scan of its folder.
    ASSERT_TRUE(writeExecutable(system + "/broken.desktop", "\x01\x02 not a key file"));
    addEntry(user + "/mine.desktop", "Mine");
    // home.root()/usr/local/share/applications does not exist.

    InstalledApps catalogue(reader, {local, system, user});
    const std::vector<InstalledApps::App>& apps = catalogue.all();
    // "Mine" comes from the last folder yet stands in the middle: sorting runs over the merged
    // list, not folder by folder.
    EXPECT_EQ(names(apps), (QStringList{"Alpha", "Editor", "Mail", "mail", "Mine", "Tool 2",
                                        "Tool 10", "zeta"}));
    // The two mail entries differ only in case, so their URLs are what tells which came first:
    // a-mail.desktop at index 2.
    EXPECT_EQ(apps[1].url, QUrl::fromLocalFile(system + "/editor.desktop"));
    EXPECT_EQ(apps[2].url, QUrl::fromLocalFile(system + "/a-mail.desktop"));
    EXPECT_EQ(apps[4].url, QUrl::fromLocalFile(user + "/mine.desktop"));
}

TEST_F(InstalledAppsTest, NamesAreLocalisedAndIconsAreSixteenPointsSquare) {
    // Larger than the expected 16 points, so the size checked at the end can only come from
    // scaling.
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(home.root() + "/icon.png"));
    addEntry(system + "/viewer.desktop", "Viewer",
             "Name[de]=Betrachter\nIcon=" + (home.root() + "/icon.png").toUtf8() + "\n");
    addEntry(system + "/plain.desktop", "Plain");
    // GLib consults LANGUAGE before LC_ALL when it picks a translated key. Both are set before the
    // catalogue reads its entries, so the machine's own locale does not decide the result.
    home.set("LANGUAGE", "de");
    home.set("LC_ALL", "de_DE.UTF-8");

    InstalledApps catalogue(reader, {system});
    const std::vector<InstalledApps::App>& apps = catalogue.all();
    ASSERT_EQ(apps.size(), 2u);
    // Sorting uses the translated name: "Betrachter" comes before "Plain", whereas "Viewer" would
    // have come after it.
    EXPECT_EQ(apps[0].name, "Betrachter");
    // Without a Name[de] key the plain Name is used.
    EXPECT_EQ(apps[1].name, "Plain");
    EXPECT_TRUE(apps[1].icon.isNull());
    // Measured in device-independent units, so the icon may hold more pixels where the device
    // pixel ratio is above one.
    EXPECT_EQ(apps[0].icon.deviceIndependentSize(), QSizeF(16, 16));
}

// An application installed while the program runs can be chosen and launched without a restart.
TEST_F(InstalledAppsTest, TheCatalogueFollowsChangesToItsFolders) {
    addEntry(system + "/first.desktop", "First");
    // The user folder does not exist yet; the catalogue has to accept that and still notice when
    // it appears.
    InstalledApps catalogue(reader, {user, system});
    ASSERT_EQ(names(catalogue.all()), QStringList{"First"});
    // Folder changes are reported through the event loop, so the wait keeps processing events and
    // asks the catalogue afresh on each pass. It ends on a match or after ten seconds, and the
    // last comparison tells the two apart.
    const auto becomes = [&](const QStringList& expected) {
        QElapsedTimer timer;
        timer.start();
        while (names(catalogue.all()) != expected && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return names(catalogue.all()) == expected;
    };
    addEntry(system + "/second.desktop", "Second");
    EXPECT_TRUE(becomes({"First", "Second"})) << "an entry added to a folder";
    // Creates the folder along with the entry, so a watch on existing folders alone would miss it.
    addEntry(user + "/third.desktop", "Third");
    EXPECT_TRUE(becomes({"First", "Second", "Third"})) << "a folder made after the first scan";
    ASSERT_TRUE(QFile::remove(system + "/first.desktop"));
    EXPECT_TRUE(becomes({"Second", "Third"})) << "an entry removed";
    // find() must see the same refreshed list as all().
    ASSERT_NE(catalogue.find(QUrl::fromLocalFile(user + "/third.desktop")), nullptr);
}

// Any local user can make a FIFO under /tmp and name it as an icon; opening it would wait for a
// writer for ever. A huge entry would be read whole.
TEST_F(InstalledAppsTest, IconsAndEntriesAreReadOnlyAsRegularFilesOfASensibleSize) {
    // The name ends in .png, so only a look at the file's type can tell it from an image.
    const QString fifo = home.root() + "/icon.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    addEntry(system + "/fifo-icon.desktop", "Fifo Icon", "Icon=" + fifo.toUtf8() + "\n");
    // A relative value, which would climb back up to the FIFO if it were joined to an icon
    // folder's path.
    addEntry(system + "/path-icon.desktop", "Path Icon",
             "Icon=../../../../" + fifo.toUtf8() + "\n");
    // The comment line alone exceeds the limit, so the file is too large although its keys are
    // valid.
    addEntry(system + "/huge.desktop", "Huge",
             "# " + QByteArray(GioDesktopEntryReader::kMaximumEntryBytes, 'x') + "\n");
    addEntry(system + "/small.desktop", "Small");
    // The link has the right suffix but leads to the FIFO, so the type of the target is what
    // counts.
    ASSERT_TRUE(QFile::link(fifo, system + "/linked.desktop"));

    InstalledApps catalogue(reader, {system});
    const std::vector<InstalledApps::App>& apps = catalogue.all();
    // A refused icon costs the entry only its icon; a refused entry file drops out of the list.
    EXPECT_EQ(names(apps), (QStringList{"Fifo Icon", "Path Icon", "Small"}));
    for (const InstalledApps::App& app : apps)
        EXPECT_TRUE(app.icon.isNull()) << app.name.toStdString();
    // Asked directly, the reader itself turns the file down, so the refusal does not depend on the
    // catalogue's scan.
    EXPECT_FALSE(reader.read(system + "/linked.desktop").has_value());
}

}  // namespace
}  // namespace vantaro
