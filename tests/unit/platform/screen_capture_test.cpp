// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/x11/x11_screen_capture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>

#include "unit/executable_file.h"
#include "unit/temporary_home.h"

namespace vantaro {
namespace {

using testing::readFile;
using testing::TemporaryHome;
using testing::writeExecutable;

// The hour, minute and second are padded to two digits and parted by dots instead of colons, so
// 9:05:02 gives 09.05.02.
TEST(ScreenCaptureTest, NamesCarryTheLocalTimeOfTheShot) {
    EXPECT_EQ(ScreenCapture::fileName(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 2))),
              "Screenshot 2026-03-07 at 09.05.02.png");
}

// The folder is looked up afresh on each call, so every change made to the home shows in the next
// answer.
TEST(ScreenCaptureTest, ThePicturesFolderWhenThereIsOneElseHome) {
    TemporaryHome home;
    EXPECT_EQ(ScreenCapture::defaultFolder(), home.home());
    ASSERT_TRUE(QDir().mkpath(home.home() + "/Pictures"));
    EXPECT_EQ(ScreenCapture::defaultFolder(), home.home() + "/Pictures");
    ASSERT_TRUE(writeExecutable(home.configHome() + "/user-dirs.dirs",
                                "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));
    // Pictures still exists here, but the configured Bilder does not: a configured folder that is
    // missing falls back to the home itself, not to Pictures.
    EXPECT_EQ(ScreenCapture::defaultFolder(), home.home());
    ASSERT_TRUE(QDir().mkpath(home.home() + "/Bilder"));
    EXPECT_EQ(ScreenCapture::defaultFolder(), home.home() + "/Bilder");
}

TEST(ScreenCaptureTest, AnExistingFileIsNeverReplaced) {
    TemporaryHome home;
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString name = "Screenshot 2026-03-07 at 09.05.02.png";
    ASSERT_TRUE(writeExecutable(home.home() + "/" + name, "precious"));
    // With the plain name and (2) both taken, the first free number is 3. The file saved under it
    // then counts as taken too, so the second call with the same name gets 4.
    ASSERT_TRUE(writeExecutable(home.home() + "/Screenshot 2026-03-07 at 09.05.02 (2).png", "too"));

    EXPECT_EQ(ScreenCapture::saveWithoutReplacing(image, home.home(), name),
              home.home() + "/Screenshot 2026-03-07 at 09.05.02 (3).png");
    EXPECT_EQ(ScreenCapture::saveWithoutReplacing(image, home.home(), name),
              home.home() + "/Screenshot 2026-03-07 at 09.05.02 (4).png");
    EXPECT_EQ(readFile(home.home() + "/" + name), "precious");
    EXPECT_EQ(QImage(home.home() + "/Screenshot 2026-03-07 at 09.05.02 (4).png").size(),
              QSize(8, 4));
    // Nothing else is left behind.
    EXPECT_EQ(QDir(home.home()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

// A picture is created as any new file is: 0666 less the user's umask, so under umask 077 no
// one else can read it.
TEST(ScreenCaptureTest, PicturesGetTheModeTheUmaskGives) {
    TemporaryHome home;
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    // The masks give 0644, 0600 and 0664. All three rounds ask for shot.png in one home, so the
    // later ones get numbered names and the mode is read from the returned path.
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        SCOPED_TRACE(mask);
        // The umask belongs to the whole process. It is put back before the first ASSERT, which
        // would otherwise leave the test early and pass the mask on to later tests.
        const mode_t previous = ::umask(mask);
        const QString path = ScreenCapture::saveWithoutReplacing(image, home.home(), "shot.png");
        ::umask(previous);
        ASSERT_FALSE(path.isEmpty());
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    }
}

TEST(ScreenCaptureTest, AFolderThatCannotBeWrittenGetsNothing) {
    TemporaryHome home;
    QImage image(8, 4, QImage::Format_RGB32);
    // An empty path is how a failed save is told. The missing folder is not created to make the
    // save work.
    EXPECT_EQ(ScreenCapture::saveWithoutReplacing(image, home.root() + "/missing", "a.png"), "");
    EXPECT_FALSE(QFile::exists(home.root() + "/missing"));
}

}  // namespace
}  // namespace vantaro
