// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "gestures/gesture_template_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace vantaro {
namespace {

// Checks GestureTemplateStore on real files: what save writes, what load gives back, and that
// unusable files or places end as no samples rather than as an error. Each test gets a fresh
// fixture with its own temporary folder, which is removed with the fixture. writeFile and readFile
// reach the JSON file without going through the store, so the tests can plant bad bytes and see
// whether load or save changed them. The last test instead points XDG_DATA_HOME at the folder and
// restores it afterwards.
class GestureTemplateStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The subfolders do not exist at first, so a test that saves without writeFile also has the
    // store create them.
    QString path() const { return dir.filePath("data/Vantaro/handwriting.json"); }
    void writeFile(const QByteArray& bytes) {
        QDir().mkpath(dir.filePath("data/Vantaro"));
        QFile f(path());
        // Inside this helper an ASSERT only leaves the helper, not the calling test. The file is
        // closed, and so flushed, when f goes out of scope, before the store reads it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(GestureTemplateStoreTest, FirstSaveCreatesTheFolderAndCompactFile) {
    const GestureTemplateStore store(path());
    EXPECT_TRUE(store.load().empty());
    EXPECT_FALSE(QFile::exists(path()));

    store.save({{"L", {{{40, -90}, {40, -10}}}}});
    // Nesting is letter, samples, points, then the pair of x and y. The bytes are compared
    // exactly, so added spaces or 40.0 instead of 40 would fail.
    EXPECT_EQ(readFile(), QByteArray(R"({"L":[[[40,-90],[40,-10]]]})"));
    EXPECT_EQ(store.load(), (LetterStrokes{{"L", {{{40, -90}, {40, -10}}}}}));
}

TEST_F(GestureTemplateStoreTest, LoadKeepsOnlyWhatDecodesAsAWhole) {
    const struct {
        const char* name;
        QByteArray file;
        // Faults differ in reach: a point of the wrong length drops only itself, so the first case
        // keeps (1, 2) and (7, 8), while a wrong type or key drops the whole file, even a good A
        // before a bad B.
        LetterStrokes expected;
    } cases[] = {
        {"points of the wrong length are skipped",
         R"({"A":[[[1,2],[3],[4,5,6],[7,8]]]})",
         {{"A", {{{1, 2}, {7, 8}}}}}},
        {"empty strokes stay",
         R"({"A":[[],[[],[5.5,-6]]],"Z":[]})",
         {{"A", {{}, {{5.5, -6}}}}, {"Z", {}}}},
        {"a key that is no capital letter", R"({"A":[[[1,1]]],"é":[[[1,1],[2,2]]]})", {}},
        {"a lower-case letter", R"({"a":[[[1,1]]]})", {}},
        {"two letters", R"({"AB":[[[1,1]]]})", {}},
        {"an empty object", "{}", {}},
        {"surrounding whitespace",
         " \n{\"B\" : [ [ [ 1e2 , -0.5 ] ] ] }\n",
         {{"B", {{{100, -0.5}}}}}},
        {"a top-level array", "[[[[1,2]]]]", {}},
        {"a truncated file", R"({"A":[[[1,2],[3,4)", {}},
        {"an empty file", "", {}},
        {"not JSON", "handwriting", {}},
        {"a string for a number", R"({"A":[[[1,2]]],"B":[[["1",2]]]})", {}},
        {"null for a number", R"({"A":[[[null,2]]]})", {}},
        {"a number too large for a double", R"({"A":[[[1e400,2]]]})", {}},
        {"a point that is no array", R"({"A":[[[1,2],3]]})", {}},
        {"one level too shallow", R"({"A":[[1,2]]})", {}},
        {"strokes that are no array", R"({"A":{"0":[[1,2]]}})", {}},
        {"an object for a stroke", R"({"A":[{"x":1}]})", {}},
    };
    const GestureTemplateStore store(path());
    for (const auto& c : cases) {
        writeFile(c.file);
        EXPECT_EQ(store.load(), c.expected) << c.name;
        // Loading never rewrites the file, whatever it holds.
        EXPECT_EQ(readFile(), c.file) << c.name;
    }
}

// A file past the bounds is unreadable: no samples, and the file stays as it is.
TEST_F(GestureTemplateStoreTest, FilesBeyondTheBoundsLoadAsNoSamples) {
    // Builds the JSON for one letter: the given number of identical strokes, each repeating the
    // point [1,2]. For 2 samples and 1 point it yields [[[1,2]],[[1,2]]].
    const auto strokes = [](std::size_t samples, std::size_t points) {
        QByteArray stroke = "[";
        for (std::size_t i = 0; i < points; ++i)
            stroke += (i ? ",[1,2]" : "[1,2]");
        stroke += "]";
        QByteArray all = "[";
        for (std::size_t i = 0; i < samples; ++i)
            all += (i ? "," : "") + stroke;
        return all + "]";
    };
    // Taken from the class so the cases stay exactly at and one past the limits if these change.
    const std::size_t samples = GestureTemplateStore::maximumSamplesPerLetter;
    const std::size_t points = GestureTemplateStore::maximumPointsPerStroke;
    const struct {
        const char* name;
        QByteArray file;
        std::size_t loadedSamples;
    } cases[] = {
        {"most samples and points", "{\"A\":" + strokes(samples, points) + "}", samples},
        {"a sample too many", "{\"A\":" + strokes(samples + 1, 2) + "}", 0},
        {"a point too many", "{\"A\":" + strokes(1, points + 1) + "}", 0},
        {"over two mebibytes", "{\"A\":" + strokes(1, 2) + "}" + QByteArray(2 << 20, ' '), 0},
    };
    const GestureTemplateStore store(path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.file);
        const LetterStrokes loaded = store.load();
        // A refused file loads as an empty map without A, which counts as 0 and avoids the
        // exception of at(). The size case is valid JSON with trailing spaces, so only its length
        // can rule it out.
        EXPECT_EQ(loaded.count("A") ? loaded.at("A").size() : 0u, c.loadedSamples);
        EXPECT_EQ(readFile(), c.file);
    }
}

TEST_F(GestureTemplateStoreTest, RoundTripKeepsEveryDouble) {
    std::vector<double> values = {0.1 + 0.2,
                                  1.0 / 3,
                                  -2.0 / 3,
                                  123456789.123456789,
                                  9007199254740993.0,
                                  1e20,
                                  -1e-7,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::lowest(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  -2.5e-310,
                                  0.0};
    std::mt19937_64 random(42);
    while (values.size() < 2000) {
        // Random bit patterns reach exponents across the whole range of double, which a uniform
        // distribution would hardly do; infinities and NaNs are filtered out because save refuses
        // them.
        const double d = std::bit_cast<double>(random());
        if (std::isfinite(d)) {
            values.push_back(d);
        }
    }
    Stroke stroke;
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
        stroke.push_back({values[i], values[i + 1]});
    }
    const LetterStrokes saved = {{"A", {stroke, {{1, 2}}}}, {"Q", {{}}}, {"Z", {{{-0.0, 5}}}}};
    const GestureTemplateStore store(path());
    store.save(saved);
    const LetterStrokes loaded = store.load();
    ASSERT_EQ(loaded, saved);  // negative zero compares equal to the zero it reads back as
    const Stroke& back = loaded.at("A").front();
    for (std::size_t i = 0; i < stroke.size(); ++i) {
        // Bits are compared because == would accept a zero of the other sign.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back[i].x),
                  std::bit_cast<std::uint64_t>(stroke[i].x));
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back[i].y),
                  std::bit_cast<std::uint64_t>(stroke[i].y));
    }
}

TEST_F(GestureTemplateStoreTest, SaveReplacesTheFileButNeverWithSomethingUnreadable) {
    const GestureTemplateStore store(path());
    writeFile("corrupt");
    EXPECT_TRUE(store.load().empty());
    store.save({{"B", {{{1, 2}}}}});
    EXPECT_EQ(store.load(), (LetterStrokes{{"B", {{{1, 2}}}}}));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    store.save({{"C", {{{nan, 0}}}}});
    // One non-finite coordinate refuses the whole save, including the valid C, and the file keeps
    // the earlier B.
    store.save({{"C", {{{0, 0}}}}, {"D", {{{1, -inf}}}}});
    EXPECT_EQ(store.load(), (LetterStrokes{{"B", {{{1, 2}}}}}));

    store.save({});
    EXPECT_EQ(readFile(), QByteArray("{}"));
    // Hidden files are listed too, so a temporary file left behind by a save would be counted.
    EXPECT_TRUE(QDir(dir.filePath("data/Vantaro")).entryList(QDir::Files | QDir::Hidden).size() ==
                1);
}

TEST_F(GestureTemplateStoreTest, UnusableLocationsReadAsNoSamples) {
    // The path is a folder.
    QDir().mkpath(path());
    GestureTemplateStore folder(path());
    EXPECT_TRUE(folder.load().empty());
    folder.save({{"A", {{{1, 2}}}}});
    EXPECT_TRUE(QFileInfo(path()).isDir());

    // A FIFO would block a plain read until someone writes to it.
    const QString fifo = dir.filePath("fifo.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(GestureTemplateStore(fifo).load().empty());

    // The folder cannot be created because a file stands in its place.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const GestureTemplateStore blocked(dir.filePath("file/Vantaro/handwriting.json"));
    blocked.save({{"A", {{{1, 2}}}}});
    EXPECT_TRUE(blocked.load().empty());

    // No location at all.
    const GestureTemplateStore nowhere{QString()};
    nowhere.save({{"A", {{{1, 2}}}}});
    EXPECT_TRUE(nowhere.load().empty());
}

TEST_F(GestureTemplateStoreTest, DefaultLocationFollowsXdgDataHome) {
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing, which lets the end of the test restore either state.
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    // EXPECT rather than ASSERT, since leaving the test early would skip the restoring below and
    // later tests in the process would see the changed variable.
    EXPECT_EQ(GestureTemplateStore::defaultPath(), dir.path() + "/Vantaro/handwriting.json");
    EXPECT_EQ(GestureTemplateStore().path(), dir.path() + "/Vantaro/handwriting.json");
    if (previous.isNull()) {
        qunsetenv("XDG_DATA_HOME");
    } else {
        qputenv("XDG_DATA_HOME", previous);
    }
}

}  // namespace
}  // namespace vantaro
