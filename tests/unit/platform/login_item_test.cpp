#include "platform/login_item.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "unit/executable_file.h"
#include "unit/temporary_home.h"

namespace vantaro {
namespace {

using Status = LoginItem::Status;
using testing::readFile;
using testing::TemporaryHome;
using testing::writeExecutable;

class XdgAutostartLoginItemTest : public ::testing::Test {
protected:
    TemporaryHome home;
    QString entry = home.configHome() + "/autostart/vantaro.desktop";
    QString program = home.root() + "/opt/vantaro";

    void SetUp() override { ASSERT_TRUE(writeExecutable(program, "#!/bin/sh\n")); }
};

TEST_F(XdgAutostartLoginItemTest, TheEntryLivesInTheAutostartFolderOfTheConfigHome) {
    EXPECT_EQ(XdgAutostartLoginItem::defaultEntryPath(), entry);
}

TEST_F(XdgAutostartLoginItemTest, RegisteringWritesAnEntryThatStartsTheProgramAtLogin) {
    XdgAutostartLoginItem item(program);
    EXPECT_EQ(item.status(), Status::notRegistered);
    EXPECT_EQ(item.registerItem(), std::nullopt);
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
    const Case cases[] = {
        {"hidden", "[Desktop Entry]\nType=Application\nExec=" + exec + "\nHidden=true\n"},
        {"program gone",
         "[Desktop Entry]\nType=Application\nExec=\"" + program.toUtf8() + "-old\" --startup\n"},
        {"no Exec", "[Desktop Entry]\nType=Application\n"},
        {"unbalanced quote",
         "[Desktop Entry]\nType=Application\nExec=\"" + program.toUtf8() + "\n"},
        {"not a desktop entry", "\x01\x02 garbage"},
    };
    XdgAutostartLoginItem item(program);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeExecutable(entry, c.text));
        EXPECT_EQ(item.status(), Status::notFound);
        // Registering again repairs it.
        EXPECT_EQ(item.registerItem(), std::nullopt);
        EXPECT_EQ(item.status(), Status::enabled);
    }
    const QFileInfo gone(home.root() + "/nowhere");
    ASSERT_TRUE(QFile::link(gone.filePath(), entry + ".link"));
    XdgAutostartLoginItem dangling(program, entry + ".link");
    EXPECT_EQ(dangling.status(), Status::notFound);
}

// Odd characters in the program's path survive the desktop-entry quoting.
TEST_F(XdgAutostartLoginItemTest, AnyProgramPathIsQuotedForTheExecLine) {
    EXPECT_EQ(XdgAutostartLoginItem::execLine("/opt/a b/\"q\" `c` $d \\e 100%/vantaro"),
              "\"/opt/a b/\\\"q\\\" \\`c\\` \\$d \\\\e 100%%/vantaro\" --startup");
    const QString odd = home.root() + "/My Apps/\"quoted\" $HOME `x` \\ 50%/vantaro";
    ASSERT_TRUE(writeExecutable(odd, "#!/bin/sh\n"));
    XdgAutostartLoginItem item(odd);
    EXPECT_EQ(item.registerItem(), std::nullopt);
    EXPECT_EQ(item.status(), Status::enabled);
    QFile::remove(odd);
    EXPECT_EQ(item.status(), Status::notFound);
}

// Running as root, permission bits would not stop a write; an autostart "folder" that is a
// regular file, and an entry that is a folder, fail for everyone.
TEST_F(XdgAutostartLoginItemTest, FailuresCarryTheSystemsDescription) {
    XdgAutostartLoginItem item(program);
    ASSERT_TRUE(writeExecutable(home.configHome() + "/autostart", "not a folder"));
    const std::optional<QString> registerError = item.registerItem();
    ASSERT_TRUE(registerError.has_value());
    EXPECT_FALSE(registerError->isEmpty());
    EXPECT_EQ(item.status(), Status::notRegistered);

    QFile::remove(home.configHome() + "/autostart");
    ASSERT_TRUE(QDir().mkpath(entry + "/inside"));
    EXPECT_EQ(item.status(), Status::notFound);
    const std::optional<QString> unregisterError = item.unregisterItem();
    ASSERT_TRUE(unregisterError.has_value());
    EXPECT_FALSE(unregisterError->isEmpty());
    EXPECT_TRUE(QFileInfo(entry).isDir());
}

}  // namespace
}  // namespace vantaro
