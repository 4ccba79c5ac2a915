#include "platform/system_commands.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTest>
#include <functional>
#include <map>

#include "unit/executable_file.h"
#include "unit/temporary_home.h"

namespace vantaro {
namespace {

using testing::readFile;
using testing::TemporaryHome;
using testing::writeRecordingProgram;

using Call = std::function<void(SystemCommands&)>;

struct Case {
    const char* name;
    Call call;
    QStringList installed;  // the programs on PATH
    Call witness;           // called afterwards; once it has run, the call has had its chance
    std::map<QString, QByteArray> expectedRuns;  // program -> one line per run
};

// The commands are looked up on PATH when they are needed; every case installs stand-ins
// that record their arguments, in a PATH of its own.
TEST(DetachedSystemCommandsTest, RunsTheFirstInstalledProgramWithItsFixedArguments) {
    const Call mute = [](SystemCommands& c) { c.toggleMute(); };
    const Call lock = [](SystemCommands& c) { c.lockScreen(); };
    const Call sleep = [](SystemCommands& c) { c.sleepDisplay(); };
    const Call nothing = [](SystemCommands&) {};
    const Case cases[] = {
        {"mute, all three",
         mute,
         {"wpctl", "pactl", "amixer"},
         nothing,
         {{"wpctl", "set-mute @DEFAULT_AUDIO_SINK@ toggle\n"}}},
        {"mute, PulseAudio",
         mute,
         {"pactl", "amixer"},
         nothing,
         {{"pactl", "set-sink-mute @DEFAULT_SINK@ toggle\n"}}},
        {"mute, ALSA", mute, {"amixer"}, nothing, {{"amixer", "-q sset Master toggle\n"}}},
        {"mute, none", mute, {"xset"}, sleep, {{"xset", "dpms force off\n"}}},
        {"lock, logind",
         lock,
         {"loginctl", "xdg-screensaver"},
         nothing,
         {{"loginctl", "lock-session\n"}}},
        {"lock, screensaver", lock, {"xdg-screensaver"}, nothing, {{"xdg-screensaver", "lock\n"}}},
        {"lock, none", lock, {"xset"}, sleep, {{"xset", "dpms force off\n"}}},
        {"sleep", sleep, {"xset", "loginctl"}, nothing, {{"xset", "dpms force off\n"}}},
        {"sleep, none", sleep, {"loginctl"}, lock, {{"loginctl", "lock-session\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryHome home;
        const QString bin = home.root() + "/bin";
        home.set("PATH", bin);
        const auto marker = [&](const QString& program) { return home.root() + "/ran-" + program; };
        for (const QString& program : c.installed) {
            ASSERT_TRUE(writeRecordingProgram(bin + "/" + program, marker(program)));
        }
        DetachedSystemCommands commands;
        c.call(commands);
        c.witness(commands);
        for (const auto& expected : c.expectedRuns) {
            const QString& program = expected.first;
            const QString& runs = expected.second;
            ASSERT_TRUE(QTest::qWaitFor([&] { return readFile(marker(program)) == runs; }, 10000))
                << program.toStdString() << ": " << readFile(marker(program)).toStdString();
        }
        for (const QString& program : c.installed) {
            if (!c.expectedRuns.count(program)) {
                EXPECT_FALSE(QFile::exists(marker(program))) << program.toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace vantaro
