// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// The trail effect inside a real, headless KWin: it draws where the pointer went, over the
// desktop and over native Wayland and Xwayland windows, and erases what it drew once the trail
// has faded, hands an Alt stroke to the program's bus name, and
// takes orders from the owner of that name only.
#include <gtest/gtest.h>

#include <QColor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QVariantMap>

#include "e2e/child_process.h"
#include "e2e/kwin_session.h"

namespace vantaro::e2e {
namespace {

// A long-lived, quickly following trail without sparks, in the neon preset.
const QString kStyle = QStringLiteral(
    "linger=2,smoothness=1,trailLength=60,baseWidth=8,glowSize=20,sparks=false,preset=neon,"
    "core=#ffffffff,inner=#38bdf8ff,mid=#ec4899ff,outer=#a855f7ff");

// The brightest channel of the pixel, 0 ... 255.
int brightness(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return std::max({c.red(), c.green(), c.blue()});
}

// Whether the pixel shows `color`, give or take a step of rounding.
bool shows(const QImage& image, int x, int y, const QColor& color) {
    const QColor c = image.pixelColor(x, y);
    return std::abs(c.red() - color.red()) <= 1 && std::abs(c.green() - color.green()) <= 1 &&
           std::abs(c.blue() - color.blue()) <= 1;
}

// The probe's commands that own the program's name, switch the trail on, draw it along y = 300
// from x = 100 to 600, read the screen back into `moving` just after and into `faded` once the
// trail has gone.
QStringList drawAndFade(const QString& moving, const QString& faded) {
    return {"own",   "call",  "SetStyle", kStyle, "call", "SetEnabled", "1",   "move", "100",
            "300",   "sleep", "100",      "line", "100",  "300",        "600", "300",  "25",
            "60",    "sleep", "50",       "shot", "0",    "0",          "800", "600",  moving,
            "sleep", "3000",  "shot",     "0",    "0",    "800",        "600", faded};
}

class KWinEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!session.isUp())
            GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    }

    // The effect's frame counts, read in one call, as anyone on the bus may.
    QVariantMap frameCounts() {
        const QString name = QStringLiteral("kwin-effect-test");
        QVariantMap counts;
        {
            QDBusConnection bus = QDBusConnection::connectToBus(
                session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")), name);
            QDBusMessage get = QDBusMessage::createMethodCall(
                QStringLiteral("org.kde.KWin"),
                QStringLiteral("/invalid/vantaro/Vantaro/TrailEffect"),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
            get << QStringLiteral("invalid.vantaro.Vantaro.TrailEffect1");
            const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
            if (reply.type() == QDBusMessage::ReplyMessage)
                counts = qdbus_cast<QVariantMap>(reply.arguments().value(0));
        }
        QDBusConnection::disconnectFromBus(name);
        return counts;
    }

    KWinSession session;
    QTemporaryDir files;
};

TEST_F(KWinEffectTest, TheTrailFollowsThePointerAndIsErasedOnceFaded) {
    const QString moving = files.filePath(QStringLiteral("moving.png"));
    const QString faded = files.filePath(QStringLiteral("faded.png"));
    const QString out = session.runProbe(drawAndFade(moving, faded));
    EXPECT_TRUE(out.contains(QStringLiteral("called SetStyle ok"))) << out.toStdString();
    const QImage during(moving);
    const QImage after(faded);
    ASSERT_FALSE(during.isNull());
    ASSERT_FALSE(after.isNull());
    ASSERT_EQ(during.size(), QSize(800, 600));
    // Along the path, at its head and far behind it; nothing away from it.
    for (const int x : {200, 400, 600})
        EXPECT_GT(brightness(during, x, 300), 150) << x;
    EXPECT_LT(brightness(during, 400, 500), 10);
    for (const int x : {200, 400, 600})
        EXPECT_LT(brightness(after, x, 300), 10) << x;
    // Every frame that showed the trail was made from the pointer that frame shows: none lags.
    const QVariantMap counts = frameCounts();
    const qulonglong drawn = counts.value(QStringLiteral("FramesDrawn")).toULongLong();
    EXPECT_GT(drawn, 0u);
    EXPECT_EQ(counts.value(QStringLiteral("FramesWithHeadAtPointer")).toULongLong(), drawn);
}

TEST(KWinEffectWindowsTest, TheTrailLiesOverNativeAndXwaylandWindowsAndIsErasedFromThem) {
    KWinSession session({.xwayland = true});
    if (!session.isUp())
        GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    const QColor fill = QColor::fromRgb(kWindowColour);
    auto covered = [&session, &fill] {
        const QImage shot = session.shot(0, 0, 800, 600);
        return shows(shot, 400, 300, fill) && shows(shot, 10, 10, fill);
    };
    struct WindowCase {
        const char* name;
        KWinSession::Client client;
    };
    const WindowCase cases[] = {{"native Wayland", KWinSession::Client::wayland},
                                {"Xwayland", KWinSession::Client::x11}};
    QTemporaryDir files;
    for (const WindowCase& c : cases) {
        QProcess* window = session.startWindows(1, true, c.client);
        // The window covers the output once KWin shows it.
        bool shown = false;
        for (QDeadlineTimer deadline(15000); !(shown = covered()) && !deadline.hasExpired() &&
                                             window->state() == QProcess::Running;) {
            QThread::msleep(100);
        }
        ASSERT_TRUE(shown) << c.name << ": " << window->readAllStandardError().toStdString();

        const QString moving = files.filePath(QStringLiteral("moving.png"));
        const QString faded = files.filePath(QStringLiteral("faded.png"));
        session.runProbe(drawAndFade(moving, faded));
        const QImage during(moving);
        const QImage after(faded);
        ASSERT_FALSE(during.isNull()) << c.name;
        ASSERT_FALSE(after.isNull()) << c.name;
        // The trail over the window along its path; the window as it was away from it and
        // once the trail has faded.
        for (const int x : {200, 400, 600}) {
            // The window is darkest in red (32): the trail's white core lifts it.
            EXPECT_GT(during.pixelColor(x, 300).red(), 150) << c.name << " " << x;
            EXPECT_TRUE(shows(after, x, 300, fill))
                << c.name << " " << x << ": " << after.pixelColor(x, 300).name().toStdString();
        }
        EXPECT_TRUE(shows(during, 400, 500, fill))
            << c.name << ": " << during.pixelColor(400, 500).name().toStdString();
        stopChildProcess(window);
        // Gone from the screen before the next window comes, in the same colour.
        for (QDeadlineTimer deadline(10000); covered() && !deadline.hasExpired();)
            QThread::msleep(100);
    }
}

TEST_F(KWinEffectTest, WhenTheProgramQuitsTheTrailStops) {
    session.runProbe({"own", "call", "SetStyle", kStyle, "call", "SetEnabled", "1"});
    // The program is gone: the pointer moves with nothing behind it.
    const QString file = files.filePath(QStringLiteral("gone.png"));
    session.runProbe({"move", "100", "300",   "sleep", "100",  "line", "100", "300", "600", "300",
                      "25",   "60",  "sleep", "50",    "shot", "0",    "0",   "800", "600", file});
    const QImage shot(file);
    ASSERT_FALSE(shot.isNull());
    for (const int x : {200, 400, 600})
        EXPECT_LT(brightness(shot, x, 300), 10) << x;
}

TEST_F(KWinEffectTest, AReloadedEffectTellsTheProgramAndDrawsNothingUntilTold) {
    const QString file = files.filePath(QStringLiteral("reloaded.png"));
    const QString out = session.runProbe(
        {"own",   "call", "SetStyle", kStyle, "call", "SetEnabled", "1",     "reload-effect",
         "sleep", "300",  "move",     "100",  "300",  "sleep",      "100",   "line",
         "100",   "300",  "600",      "300",  "25",   "60",         "sleep", "50",
         "shot",  "0",    "0",        "800",  "600",  file});
    EXPECT_TRUE(out.contains(QStringLiteral("effect-ready"))) << out.toStdString();
    const QImage shot(file);
    ASSERT_FALSE(shot.isNull());
    EXPECT_LT(brightness(shot, 400, 300), 10);
}

TEST(KWinEffectOutputsTest, EachOutputDrawsItsOwnTrailAtItsScale) {
    KWinSession session({.width = 800, .height = 600, .outputs = 2, .scale = 2});
    if (!session.isUp())
        GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    QTemporaryDir files;
    const QString file = files.filePath(QStringLiteral("outputs.png"));
    // From the first output across to the second, read back at twice the logical pixels. Each
    // output's trail runs through the pointer positions its own frames were made from, so
    // whatever the pace of the frames, the first output paints one with the pointer at the
    // line's last point on it, and the second one with the pointer at the line's first on it.
    session.runProbe({"own",   "call", "SetStyle", kStyle,    "call", "SetEnabled", "1",    "move",
                      "500",   "150",  "sleep",    "100",     "line", "500",        "150",  "785",
                      "197.5", "19",   "60",       "painted", "785",  "197",        "line", "785",
                      "197.5", "800",  "200",      "1",       "60",   "painted",    "800",  "200",
                      "line",  "800",  "200",      "1100",    "250",  "20",         "60",   "sleep",
                      "50",    "shot", "400",      "0",       "800",  "300",        file});
    const QImage shot(file);
    ASSERT_EQ(shot.size(), QSize(1600, 600));
    auto at = [&shot](double x, double y) {
        return brightness(shot, int((x - 400) * 2), int(y * 2));
    };
    // Where the pointer left the first output, the middle of the second one's trail and its head.
    EXPECT_GT(at(790, 198.3), 150);
    EXPECT_GT(at(950, 225), 150);
    EXPECT_GT(at(1098, 249.7), 150);
    // Off the path.
    EXPECT_LT(at(950, 260), 80);
    EXPECT_LT(at(600, 280), 10);
}

TEST_F(KWinEffectTest, AnAltStrokeReachesTheProgramAndOnlyTheProgramIsObeyed) {
    // Before anyone owns the program's name, and from a caller that does not: refused.
    const QString stranger = session.runProbe({"call", "SetGestureModifier", "524288"});
    EXPECT_TRUE(stranger.contains(
        QStringLiteral("called SetGestureModifier org.freedesktop.DBus.Error.AccessDenied")))
        << stranger.toStdString();

    // Alt (evdev 56) held over 15 moves from 150, 450 to 600, 200.
    const QString out = session.runProbe({"own",    "call",  "SetGestureModifier",
                                          "524288", "move",  "150",
                                          "450",    "sleep", "50",
                                          "key",    "56",    "1",
                                          "sleep",  "50",    "line",
                                          "150",    "450",   "600",
                                          "200",    "15",    "60",
                                          "key",    "56",    "0",
                                          "sleep",  "500"});
    EXPECT_TRUE(out.contains(QStringLiteral("called SetGestureModifier ok"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("stroke-under-way 524288"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("stroke 524288 15 180 433 600 200")))
        << out.toStdString();
}

}  // namespace
}  // namespace vantaro::e2e
