// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/login_item.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <functional>

#include "unit/executable_file.h"
#include "unit/temporary_home.h"

namespace vantaro {
namespace {

using Status = LoginItem::Status;
using testing::readFile;
using testing::TemporaryHome;
using testing::writeExecutable;

// Checks the login item that is kept as a desktop entry in the autostart folder, working on real
// files under a temporary home. registerItem() writes the entry for a program, status() judges
// whatever lies at the entry's path at that moment, and unregisterItem() removes it. The tests
// therefore put entries, links, folders and odd files there themselves and ask for the status.
// Both changing calls return nothing on success and a description on failure. The entry and
// program paths are derived from the temporary home, which must stay declared before them.
class XdgAutostartLoginItemTest : public ::testing::Test {
protected:
    TemporaryHome home;
    QString entry = home.configHome() + "/autostart/vantaro.desktop";
    QString program = home.root() + "/opt/vantaro";
    // The private tree itself lies in the machine's temporary folder; its "tmp" stands in.
    QString temporary = home.root() + "/tmp";

    // Done here and not in a constructor, because ASSERT macros can only be used in a function
    // returning void.
    void SetUp() override {
        ASSERT_TRUE(writeExecutable(program, "#!/bin/sh\n"));
        ASSERT_TRUE(QDir().mkpath(temporary));
    }
    XdgAutostartLoginItem itemFor(const QString& path) {
        return XdgAutostartLoginItem(path, XdgAutostartLoginItem::defaultEntryPath(), {temporary});
    }
};

TEST_F(XdgAutostartLoginItemTest, TheEntryLivesInTheAutostartFolderOfTheConfigHome) {
    EXPECT_EQ(XdgAutostartLoginItem::defaultEntryPath(), entry);
}

TEST_F(XdgAutostartLoginItemTest, RegisteringWritesAnEntryThatStartsTheProgramAtLogin) {
    XdgAutostartLoginItem item = itemFor(program);
    EXPECT_EQ(item.status(), Status::notRegistered);
    EXPECT_EQ(item.registerItem(), std::nullopt);
    // The same object is asked before and after, so the status has to come from the file and not
    // from what was found earlier.
    EXPECT_EQ(item.status(), Status::enabled);
    const QByteArray text = readFile(entry);
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nType=Application\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nExec=\"" + program.toUtf8() + "\" --startup\n"))
        << text.toStdString();
    // Written through a temporary file: nothing else is left in the folder.
    EXPECT_EQ(QDir(home.configHome() + "/autostart").entryList(QDir::Files | QDir::Hidden),
              QStringList{"vantaro.desktop"});

    EXPECT_EQ(item.unregisterItem(), std::nullopt);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(item.status(), Status::notRegistered);
}

TEST_F(XdgAutostartLoginItemTest, AnEntryThatCannotStartTheProgramIsNotFound) {
    struct Case {
        const char* name;
        QByteArray text;
    };
    const QByteArray exec = XdgAutostartLoginItem::execLine(program).toUtf8();
    // Something lies at the path in each case, so the answer is notFound and not notRegistered,
    // which stands for no entry at all. The second case names a path ending in "-old" that does
    // not exist. The fourth has an opening quote that is never closed.
    const Case cases[] = {
        {"another program", "[Desktop Entry]\nType=Application\nExec=/bin/true --startup\n"},
        {"program gone",
         "[Desktop Entry]\nType=Application\nExec=\"" + program.toUtf8() + "-old\" --startup\n"},
        {"no Exec", "[Desktop Entry]\nType=Application\n"},
        {"unbalanced quote",
         "[Desktop Entry]\nType=Application\nExec=\"" + program.toUtf8() + "\n"},
        {"not a desktop entry", "\x01\x02 garbage"},
    };
    XdgAutostartLoginItem item = itemFor(program);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the good entry that the previous round left behind.
        ASSERT_TRUE(writeExecutable(entry, c.text));
        EXPECT_EQ(item.status(), Status::notFound);
        // Registering again repairs it.
        EXPECT_EQ(item.registerItem(), std::nullopt);
        EXPECT_EQ(item.status(), Status::enabled);
    }
    const QFileInfo gone(home.root() + "/nowhere");
    // A link whose target is missing. A plain existence check follows the link and reports nothing
    // there, yet the status must be notFound, not notRegistered.
    ASSERT_TRUE(QFile::link(gone.filePath(), entry + ".link"));
    XdgAutostartLoginItem dangling(program, entry + ".link", {temporary});
    EXPECT_EQ(dangling.status(), Status::notFound);
}

// Hidden=true or X-GNOME-Autostart-enabled=false: the user switched the entry off in the
// desktop's startup settings.
TEST_F(XdgAutostartLoginItemTest, AnEntrySwitchedOffInTheDesktopRequiresApproval) {
    const QByteArray exec = XdgAutostartLoginItem::execLine(program).toUtf8();
    const QByteArray start = "[Desktop Entry]\nType=Application\nExec=" + exec + "\n";
    struct Case {
        QByteArray text;
        Status expected;
    };
    // The Exec line is right in each case, so just the switches decide. In the third they
    // disagree, and Hidden=true wins over the enabled key.
    const Case cases[] = {
        {start + "Hidden=true\n", Status::requiresApproval},
        {start + "X-GNOME-Autostart-enabled=false\n", Status::requiresApproval},
        {start + "Hidden=true\nX-GNOME-Autostart-enabled=true\n", Status::requiresApproval},
        {start + "Hidden=false\nX-GNOME-Autostart-enabled=true\n", Status::enabled},
        // Not a boolean: the desktop reads it as the default, on.
        {start + "X-GNOME-Autostart-enabled=maybe\n", Status::enabled},
    };
    XdgAutostartLoginItem item = itemFor(program);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_TRUE(writeExecutable(entry, c.text));
        EXPECT_EQ(item.status(), c.expected);
    }
}

// A FIFO, a device or a huge file at the entry's path is not read (a FIFO would block for
// ever): not found.
TEST_F(XdgAutostartLoginItemTest, WhatIsNoRegularFileIsNotFoundWithoutReadingIt) {
    XdgAutostartLoginItem item = itemFor(program);
    QDir().mkpath(QFileInfo(entry).path());
    // Opening a FIFO for reading waits until somebody opens it for writing, and here nobody does.
    // The kind of file has to be checked before a blocking open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(item.status(), Status::notFound);
    EXPECT_LT(timer.elapsed(), 5000);
    ASSERT_TRUE(QFile::remove(entry));
    // Reached through a link, so it is the target that must be a regular file. Reading this device
    // would never come to an end.
    ASSERT_TRUE(QFile::link("/dev/zero", entry));
    EXPECT_EQ(item.status(), Status::notFound);
    ASSERT_TRUE(QFile::remove(entry));
    // A regular file whose Exec line names the right program, followed by one comment line of 100
    // * 1024 = 102400 characters. The matching line does not help a file of this size.
    ASSERT_TRUE(writeExecutable(
        entry, "[Desktop Entry]\nExec=" + XdgAutostartLoginItem::execLine(program).toUtf8() + "\n" +
                   QByteArray(100 * 1024, '#') + "\n"));
    EXPECT_EQ(item.status(), Status::notFound);
}

// Registered from a place where other users can put their own program, the entry would start
// theirs at the next login: refused, with the place named, and an entry already there goes.
TEST_F(XdgAutostartLoginItemTest, AProgramOthersCouldReplaceIsNeverRegistered) {
    struct Case {
        const char* name;
        QString program;
        // Brings about the condition to be refused. It runs after the program has been written and
        // the modes have been reset.
        std::function<void()> prepare;
    };
    const QString shared = home.root() + "/shared";
    const QString theirs = home.root() + "/theirs";
    // The cases share two folders and differ in what prepare changes: the mode of a parent folder,
    // the mode of the program itself, or the folder's owner. Note that shared is not the program's
    // direct parent, so folders further up count as well. Giving a folder to user 65534 needs
    // root, so the last case can be prepared only by a privileged process.
    const Case cases[] = {
        {"in a temporary folder", temporary + "/build/vantaro", [] {}},
        {"in a folder anyone may write to", shared + "/bin/vantaro",
         [&] { ::chmod(QFile::encodeName(shared).constData(), 0777); }},
        {"in a folder its group may write to", shared + "/bin/vantaro",
         [&] { ::chmod(QFile::encodeName(shared).constData(), 0775); }},
        {"a program anyone may write to", theirs + "/vantaro",
         [&] { ::chmod(QFile::encodeName(theirs + "/vantaro").constData(), 0777); }},
        {"in a folder another user owns", theirs + "/vantaro",
         [&] { ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The modes and the owner are then set back, so that a refusal comes from this case and
        // not from the one before. Those calls may fail while a folder does not exist yet, and
        // their results are ignored.
        ASSERT_TRUE(writeExecutable(c.program, "#!/bin/sh\n"));
        ::chmod(QFile::encodeName(shared).constData(), 0755);
        ::chmod(QFile::encodeName(theirs + "/vantaro").constData(), 0700);
        ::chown(QFile::encodeName(theirs).constData(), ::geteuid(), ::getegid());
        // Puts a valid entry for the ordinary program in place first. Without it, the final check
        // could not show that a refusal removes an existing entry.
        ASSERT_EQ(itemFor(program).registerItem(), std::nullopt);
        c.prepare();
        XdgAutostartLoginItem item = itemFor(c.program);
        const std::optional<QString> refusal = item.registerItem();
        ASSERT_TRUE(refusal.has_value());
        // Every path used here lies under the home's root, so finding it in the text shows that
        // the place is named.
        EXPECT_TRUE(refusal->contains(home.root())) << refusal->toStdString();
        // notFound would mean that the earlier entry was still there, pointing at the other
        // program.
        EXPECT_EQ(item.status(), Status::notRegistered);
    }
}

// The program moved: the entry is put on the running program again.
TEST_F(XdgAutostartLoginItemTest, AnEntryForAnotherCopyIsRepointed) {
    const QString moved = home.root() + "/new/vantaro";
    ASSERT_TRUE(writeExecutable(moved, "#!/bin/sh\n"));
    ASSERT_EQ(itemFor(program).registerItem(), std::nullopt);
    XdgAutostartLoginItem item = itemFor(moved);
    // The old program still exists and its entry would start it, but seen from the moved copy that
    // is the wrong program.
    EXPECT_EQ(item.status(), Status::notFound);
    EXPECT_EQ(item.registerItem(), std::nullopt);
    EXPECT_EQ(item.status(), Status::enabled);
    EXPECT_TRUE(readFile(entry).contains(moved.toUtf8()));
}

// Odd characters in the program's path survive the desktop-entry quoting.
TEST_F(XdgAutostartLoginItemTest, AnyProgramPathIsQuotedForTheExecLine) {
    // Inside the quotes a double quote, backtick, dollar sign and backslash each get a backslash
    // in front, and a percent sign is doubled because it starts a field code. So "q" becomes
    // \"q\", \e becomes \\e and 100% becomes 100%%. The literals here carry C++ escaping on top of
    // that.
    EXPECT_EQ(XdgAutostartLoginItem::execLine("/opt/a b/\"q\" `c` $d \\e 100%/vantaro"),
              "\"/opt/a b/\\\"q\\\" \\`c\\` \\$d \\\\e 100%%/vantaro\" --startup");
    // The same characters in a real path: status() has to undo the quoting exactly to recognise
    // the program.
    const QString odd = home.root() + "/My Apps/\"quoted\" $HOME `x` \\ 50%/vantaro";
    ASSERT_TRUE(writeExecutable(odd, "#!/bin/sh\n"));
    XdgAutostartLoginItem item = itemFor(odd);
    EXPECT_EQ(item.registerItem(), std::nullopt);
    EXPECT_EQ(item.status(), Status::enabled);
    // The entry is unchanged, so the status must also depend on the program being there.
    QFile::remove(odd);
    EXPECT_EQ(item.status(), Status::notFound);
}

// Running as root, permission bits would not stop a write; an autostart "folder" that is a
// regular file, and an entry that is a folder, fail for everyone.
TEST_F(XdgAutostartLoginItemTest, FailuresCarryTheSystemsDescription) {
    XdgAutostartLoginItem item = itemFor(program);
    // A file where the folder should be: the folder cannot be created, and no entry can exist
    // below it, hence notRegistered afterwards.
    ASSERT_TRUE(writeExecutable(home.configHome() + "/autostart", "not a folder"));
    const std::optional<QString> registerError = item.registerItem();
    ASSERT_TRUE(registerError.has_value());
    EXPECT_FALSE(registerError->isEmpty());
    EXPECT_EQ(item.status(), Status::notRegistered);

    // The file has to go first, or the folders below could not be made in its place.
    QFile::remove(home.configHome() + "/autostart");
    // The folder at the entry's path is not empty, so removing it as a file or as an empty folder
    // fails, for root as well.
    ASSERT_TRUE(QDir().mkpath(entry + "/inside"));
    EXPECT_EQ(item.status(), Status::notFound);
    const std::optional<QString> unregisterError = item.unregisterItem();
    ASSERT_TRUE(unregisterError.has_value());
    EXPECT_FALSE(unregisterError->isEmpty());
    // A failed removal must leave what it found in place.
    EXPECT_TRUE(QFileInfo(entry).isDir());
}

}  // namespace
}  // namespace vantaro
