// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "gestures/gesture_recognizer.h"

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
    EXPECT_EQ(run({letters}), "A A 1.0000\nL L 1.0000\n");
    EXPECT_EQ(exitCode, 0);

    const std::string onlyI = run({"--allowed", "I", "--threshold", letters});
    EXPECT_TRUE(onlyI.starts_with("A I ")) << onlyI;
    EXPECT_TRUE(onlyI.ends_with("\nL I 0.8030 rejected\n")) << onlyI;
    EXPECT_EQ(run({"--threshold", "--allowed", "AL", letters}),
              "A A 1.0000 accepted\nL L 1.0000 accepted\n");

    // A plain array is labelled by position; a stroke without a shape matches nothing.
    const QString array = writeFile("array.json", "[[[0,0],[0,100],[80,100]],[[5,5],[5,5]],[]]");
    EXPECT_EQ(run({array}), "1 L 1.0000\n2 -\n3 -\n");
    EXPECT_EQ(run({"--allowed", "", "--threshold", array}),
              "1 - rejected\n2 - rejected\n3 - rejected\n");
}

TEST_F(RecognizeMainTest, BoundSaysWhetherTheProgramWouldAct) {
    // Every letter competes: a U is taken for U, which is not bound, so V's action does not
    // run although V alone would score well above the acceptance score.
    const QString strokes = writeFile(
        "strokes.json", R"({"u":[[[0,0],[0,70],[15,95],[50,100],[85,95],[100,70],[100,0]]],)"
                        R"("v":[[[0,0],[50,100],[100,0]]],"slash":[[[0,0],[1,1]]],"none":[[]]})");
    EXPECT_EQ(run({"--bound", "VL", strokes}),
              "none - ignored\nslash Y 0.9925 ignored\nu U 1.0000 ignored\nv V 1.0000 acts\n");
    const std::string onlyV = run({"--allowed", "V", "--bound", "V", strokes});
    EXPECT_TRUE(onlyV.ends_with("\nu V 0.9065 acts\nv V 1.0000 acts\n")) << onlyV;
    // With --threshold the acceptance comes first.
    const std::string both = run({"--bound", "", "--threshold", "--allowed", "V", strokes});
    EXPECT_TRUE(both.starts_with("none - rejected ignored\nslash V ")) << both;
    EXPECT_TRUE(both.ends_with("\nv V 1.0000 accepted ignored\n")) << both;
    EXPECT_EQ(exitCode, 0);
}

TEST_F(RecognizeMainTest, AStrokeThatIsNoLetterShowsItsScoreAndNeverActs) {
    // A built-in look-alike (a lower-case letter or digit) drawn as it is: without --allowed it
    // wins, with no letter; among allowed letters it takes no part.
    QByteArray points;
    for (const Point& p : GestureRecognizer::builtInLookAlikes().front()) {
        points += (points.isEmpty() ? "[" : ",[") + QByteArray::number(100 * p.x) + "," +
                  QByteArray::number(100 * p.y) + "]";
    }
    const QString strokes = writeFile("look-alike.json", "{\"e\":[[" + points + "]]}");
    EXPECT_EQ(run({"--bound", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "--threshold", strokes}),
              "e - 1.0000 rejected ignored\n");
    const std::string letters = run({"--allowed", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", strokes});
    EXPECT_TRUE(letters.starts_with("e ") && letters[2] >= 'A' && letters[2] <= 'Z') << letters;
    EXPECT_EQ(exitCode, 0);
}

TEST_F(RecognizeMainTest, ReadsAnyNumberOfStrokes) {
    // Far more strokes than the handwriting file may hold for one letter.
    QByteArray many = "{\"L\":[";
    for (int i = 0; i < 40; ++i)
        many += QByteArray(i ? "," : "") + "[[0,0],[0,100],[80,100]]";
    many += "]}";
    const std::string output = run({"--bound", "L", writeFile("many.json", many)});
    std::string expected;
    for (int i = 0; i < 40; ++i)
        expected += "L L 1.0000 acts\n";
    EXPECT_EQ(output, expected);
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
    const struct {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{dir.filePath("missing.json")}, 1},
        {{writeFile("bad.json", R"({"A":[[["x",1]]]})")}, 1},
        {{writeFile("scalar.json", "42")}, 1},
        {{"--handwriting", dir.filePath("missing.json"), letters}, 1},
        {{"--allowed", "a", letters}, 2},
        {{"--bound", "c", letters}, 2},
        {{writeFile("labels.json", R"({"A":[[[0,0],[1,1]]],"B":5})")}, 1},
        {{}, 2},
        {{letters, letters}, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.arguments), "") << c.arguments.join(' ').toStdString();
        EXPECT_EQ(exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace vantaro
