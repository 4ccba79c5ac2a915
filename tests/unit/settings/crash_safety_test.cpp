// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include <signal.h>

#include <gtest/gtest.h>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include "gestures/gesture_template_store.h"
#include "settings/settings_store.h"

namespace vantaro {
namespace {

const char* const kKeys[] = {"trailLength", "linger", "baseWidth", "glowSize", "taper"};

// Kills a process that saves the settings and the handwriting file in a loop at random
// moments, hundreds of times. After every kill both files must parse and hold a whole state:
// the five settings keys each hold the current round or the one before (the loop writes them
// in order, one save each), the handwriting file holds one of those rounds too, and nothing
// ever goes back.
TEST(CrashSafetyTest, FilesAreWholeAfterEveryKill) {
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath("Vantaro/Vantaro.conf");
    const GestureTemplateStore handwriting(dir.filePath("Vantaro/handwriting.json"));
    {
        FileSettingsStore seed(settingsPath);
        for (const char* key : kKeys)
            seed.setValue(QLatin1String(key), 1.0);
        handwriting.save({{"A", {{{1, 0}, {1, 100}}}}});
    }
    QRandomGenerator random(20261216);
    double lastRound = 1;
    for (int kill = 0; kill < 200; ++kill) {
        SCOPED_TRACE(kill);
        QProcess saver;
        saver.start(QStringLiteral(VANTARO_SAVE_LOOP), {settingsPath, handwriting.path()});
        ASSERT_TRUE(saver.waitForReadyRead(120000)) << saver.errorString().toStdString();
        QThread::usleep(random.bounded(0, 20000));
        ::kill(pid_t(saver.processId()), SIGKILL);
        ASSERT_TRUE(saver.waitForFinished(30000));

        ASSERT_EQ(QSettings(settingsPath, QSettings::IniFormat).status(), QSettings::NoError);
        FileSettingsStore store(settingsPath);
        double values[std::size(kKeys)];
        for (std::size_t k = 0; k < std::size(kKeys); ++k) {
            const std::optional<double> v = store.readDouble(QLatin1String(kKeys[k]));
            ASSERT_TRUE(v.has_value()) << kKeys[k] << " missing";
            values[k] = *v;
        }
        const double round = values[0];
        for (std::size_t k = 1; k < std::size(kKeys); ++k) {
            EXPECT_TRUE(values[k] == round || values[k] == round - 1)
                << kKeys[k] << "=" << values[k] << " beside trailLength=" << round;
        }
        const LetterStrokes samples = handwriting.load();
        ASSERT_EQ(samples.count("A"), 1u) << "the handwriting file did not load";
        const double sampleRound = samples.at("A").at(0).at(0).x;
        EXPECT_TRUE(sampleRound == round || sampleRound == round - 1)
            << "handwriting round " << sampleRound << " beside settings round " << round;
        EXPECT_GE(round, lastRound);
        lastRound = round;
    }
    // The kills landed while saving, not before the first round.
    EXPECT_GT(lastRound, 50);
}

}  // namespace
}  // namespace vantaro
