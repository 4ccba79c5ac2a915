#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "settings/settings_store.h"

namespace vantaro {
namespace {

const char* const kKeys[] = {"trailLength", "linger", "baseWidth", "glowSize", "taper"};

// Kills a process that saves settings in a loop at random moments, hundreds of times. After
// every kill the file must parse and hold a whole state: all five keys, each written by the
// current round or the one before (the loop writes them in order, one save each). The
// saver reports once its first round is on disk, so every kill lands in a later one.
TEST(CrashSafetyTest, SettingsFileIsWholeAfterEveryKill) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Vantaro/Vantaro.conf");
    {
        FileSettingsStore seed(path);
        for (const char* key : kKeys) seed.setValue(key, 0.0);
    }
    QRandomGenerator random(20261216);
    double lastFirst = 0;
    for (int kill = 0; kill < 300; ++kill) {
        QProcess saver;
        saver.start(QStringLiteral(VANTARO_SAVE_LOOP), {path});
        ASSERT_TRUE(saver.waitForReadyRead(30000));
        QThread::usleep(random.bounded(0, 30000));
        ::kill(pid_t(saver.processId()), SIGKILL);
        saver.waitForFinished();

        QSettings file(path, QSettings::IniFormat);
        ASSERT_EQ(file.status(), QSettings::NoError) << "kill " << kill;
        FileSettingsStore store(path);
        double values[5];
        for (int k = 0; k < 5; ++k) {
            const std::optional<double> v = store.readDouble(kKeys[k]);
            ASSERT_TRUE(v.has_value()) << kKeys[k] << " missing after kill " << kill;
            values[k] = *v;
        }
        for (int k = 1; k < 5; ++k) {
            EXPECT_TRUE(values[k] == values[0] || values[k] == values[0] - 1)
                << kKeys[k] << "=" << values[k] << " beside trailLength=" << values[0];
        }
        EXPECT_GE(values[0], lastFirst);
        lastFirst = values[0];
    }
}

}  // namespace
}  // namespace vantaro
