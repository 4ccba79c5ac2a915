// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "settings/settings_store.h"
#include "support/bright_pixels.h"

namespace vantaro {
namespace {

// Runs the vantaro program as a child process with --render-preview and judges it from outside, by
// its exit code, its error output and the PNG it leaves. Each test has its own temporary folder,
// which holds both the pictures and the configuration. Settings have to be stored before run, and
// exitCode and errors describe the latest finished run only, so they are checked before the next
// one starts.
const QRgb kDark = QColor::fromRgbF(0.05f, 0.05f, 0.07f).rgb();
const QRgb kLight = QColor::fromRgbF(0.96f, 0.96f, 0.97f).rgb();

using test::brightPixels;

// Runs build/bin/vantaro, which sits beside the test program, with a private configuration
// folder so that only the settings a test stores are read.
class RenderPreviewCommandTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Stays -1 unless the program ends normally, so a crash cannot pass for the 0 or 2 the tests
    // expect.
    int exitCode = -1;
    QByteArray errors;

    // Must lie under the XDG_CONFIG_HOME that run sets, or the child would not read what a test
    // stores.
    QString configPath() const { return dir.filePath("config/Vantaro/Vantaro.conf"); }

    // Returns void because ASSERT_TRUE can only be used in a void function.
    void run(const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", dir.filePath("home"));
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        // With both variables gone the child is pointed at no X11 or Wayland session, so the
        // preview has to come out without a screen.
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationDirPath() + "/vantaro", arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        // QProcess gives a meaningful exit code only after a normal exit.
        exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        errors = process.readAllStandardError();
    }
};

TEST_F(RenderPreviewCommandTest, WritesThePreviewAtTheAskedSize) {
    const struct {
        QStringList sizeArguments;
        QSize size;
    } cases[] = {
        {{}, QSize(348, 110)},
        {{"--size", "500x200"}, QSize(500, 200)},
        {{"--size", "120X40"}, QSize(120, 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width());
        const QString file = dir.filePath(QString("preview-%1.png").arg(c.size.width()));
        run(QStringList{"--render-preview", file} + c.sizeArguments);
        EXPECT_EQ(exitCode, 0) << errors.toStdString();
        const QImage image(file, "PNG");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.size);
        // A pixel near the corner shows plain background, while the count of bright pixels below
        // shows that a trail was drawn at all.
        EXPECT_EQ(image.pixel(2, 2), kDark);
        EXPECT_GT(brightPixels(image), 50);
    }
}

TEST_F(RenderPreviewCommandTest, UsesTheStoredSettings) {
    FileSettingsStore(configPath()).setValue("highContrast", true);
    const QString file = dir.filePath("light.png");
    run({"--render-preview", file});
    EXPECT_EQ(exitCode, 0) << errors.toStdString();
    const QImage image(file, "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(2, 2), kLight);
    // The ink style darkens: some trail pixels stand well below the light background.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The light background has a grey value of about 245, so a pixel below 160 cannot be
            // background.
            dark += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 50);
}

TEST_F(RenderPreviewCommandTest, RefusesBadArgumentsWithoutWriting) {
    const QString file = dir.filePath("out.png");
    // Covers missing and empty values, sizes that are zero, negative, too large or not numbers, an
    // unknown option, a target in a folder that does not exist, and a target that is itself a
    // folder.
    const QStringList cases[] = {
        {"--render-preview"},
        {"--render-preview", ""},
        {"--render-preview", file, "--size"},
        {"--render-preview", file, "--size", "0x10"},
        {"--render-preview", file, "--size", "10x99999"},
        {"--render-preview", file, "--size", "-5x10"},
        {"--render-preview", file, "--size", "wide"},
        {"--render-preview", file, "--colour", "red"},
        {"--render-preview", dir.filePath("missing/out.png")},
        {"--render-preview", dir.path()},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        run(arguments);
        EXPECT_EQ(exitCode, 2);
        EXPECT_FALSE(errors.isEmpty());
        EXPECT_FALSE(QFile::exists(file));
        // The program must not create the absent folder to make the path work.
        EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
    }
    // Catches a picture written straight into the folder under another name.
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.png"}, QDir::Files).isEmpty());
}

TEST_F(RenderPreviewCommandTest, AFailedRunLeavesAnEarlierPictureAlone) {
    const QString file = dir.filePath("kept.png");
    run({"--render-preview", file});
    ASSERT_EQ(exitCode, 0);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray before = written.readAll();
    written.close();

    // The size is refused although the path is good, so the existing file must not be opened for
    // writing before the arguments are checked.
    run({"--render-preview", file, "--size", "0x0"});
    EXPECT_EQ(exitCode, 2);
    // Opening the file again reads from its start, so all its bytes are compared.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), before);
}

}  // namespace
}  // namespace vantaro
