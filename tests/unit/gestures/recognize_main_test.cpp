// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace vantaro {
namespace {

// Runs build/bin/vantaro-recognize, which sits beside the test program.
class RecognizeMainTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Also -1 when the program crashes or is killed, so a crash can never pass for one of the
    // expected codes 0, 1 and 2. Each run() overwrites it: check it before the next run.
    int exitCode = -1;

    // Returns the full path inside dir. The file is closed as f goes out of scope, so the bytes
    // are on disk before run() starts the program on that path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    // Standard output.
    std::string run(const QStringList& arguments) {
        QProcess process;
        process.start(QCoreApplication::applicationDirPath() + "/vantaro-recognize", arguments);
        // A program that hangs fails the test after 30 seconds instead of stalling the suite.
        EXPECT_TRUE(process.waitForFinished(30000));
        exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return process.readAllStandardOutput().toStdString();
    }
};

constexpr char kLetters[] = R"({"L":[[[0,0],[0,100],[80,100]]],"A":[[[0,100],[50,0],[100,100]]]})";

TEST_F(RecognizeMainTest, PrintsLabelLetterAndScorePerStroke) {
    const QString letters = writeFile("letters.json", kLetters);
    // The file lists L first, yet A is expected first: the lines come in label order, not file
    // order.
    EXPECT_EQ(run({letters}), "A A 1.0000\nL L 1.0000\n");
    EXPECT_EQ(exitCode, 0);

    const std::string onlyI = run({"--allowed", "I", "--threshold", letters});
    EXPECT_TRUE(onlyI.starts_with("A I ")) << onlyI;
    EXPECT_TRUE(onlyI.ends_with("\nL I 0.7478 rejected\n")) << onlyI;
    EXPECT_EQ(run({"--threshold", "--allowed", "AL", letters}),
              "A A 1.0000 accepted\nL L 1.0000 accepted\n");

    // A plain array is labelled by position; a stroke without a shape matches nothing.
    const QString array = writeFile("array.json", "[[[0,0],[0,100],[80,100]],[[5,5],[5,5]],[]]");
    EXPECT_EQ(run({array}), "1 L 1.0000\n2 -\n3 -\n");
    // An empty set of letters is valid and leaves nothing to match, so even the clear L in the
    // first place prints "-".
    EXPECT_EQ(run({"--allowed", "", "--threshold", array}),
              "1 - rejected\n2 - rejected\n3 - rejected\n");
}

TEST_F(RecognizeMainTest, HandwritingSamplesJoinTheBuiltIns) {
    // A downstroke that curls to the left at its foot, which the built-in shapes do not read as L.
    const QString hook = writeFile("hook.json", "[[[0,0],[0,80],[-10,100],[-40,100]]]");
    const std::string before = run({hook});
    EXPECT_TRUE(before.starts_with("1 ")) << before;
    EXPECT_FALSE(before.starts_with("1 L ")) << before;

    // The same hook moved by (10,10): [0,80] becomes [10,90] and [-40,100] becomes [-30,110]. The
    // full score below therefore also shows that position does not count.
    const QString handwriting =
        writeFile("handwriting.json", R"({"L":[[[10,10],[10,90],[0,110],[-30,110]]]})");
    EXPECT_EQ(run({"--handwriting", handwriting, hook}), "1 L 1.0000\n");
    // A corrupt handwriting file adds nothing, as in the program.
    const QString corrupt = writeFile("corrupt.json", R"({"L":[[[10,10)");
    // Comparing with the whole earlier output covers the score too, not just the letter.
    EXPECT_EQ(run({"--handwriting", corrupt, hook}), before);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(RecognizeMainTest, RefusesWhatItCannotUse) {
    const QString letters = writeFile("letters.json", kLetters);
    // Code 1 stands for a file that is missing or has unusable content, code 2 for wrong
    // arguments: a lower-case letter, no file, or two files.
    const struct {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{dir.filePath("missing.json")}, 1},
        {{writeFile("bad.json", R"({"A":[[["x",1]]]})")}, 1},
        {{writeFile("scalar.json", "42")}, 1},
        {{"--handwriting", dir.filePath("missing.json"), letters}, 1},
        {{"--allowed", "a", letters}, 2},
        {{}, 2},
        {{letters, letters}, 2},
    };
    for (const auto& c : cases) {
        // Nothing may reach standard output on failure, not even results for part of the input.
        EXPECT_EQ(run(c.arguments), "") << c.arguments.join(' ').toStdString();
        EXPECT_EQ(exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace vantaro
