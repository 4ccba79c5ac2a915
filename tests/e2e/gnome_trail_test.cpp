// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// The trail as the program draws it on GNOME Wayland, against the real extension in a headless
// GNOME Shell driven through Mutter's RemoteDesktop: the pixels of the program's overlay reach
// the screen as the program drew them, over a native window and over the overview; a click
// under the trail reaches the window beneath; once the trail has faded nothing is left on
// screen, and nothing is drawn or sent while the pointer rests.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <optional>

#include "e2e/gnome_session.h"
#include "e2e/mutter_remote_input.h"

namespace vantaro::e2e {
namespace {

// How far, in 8-bit steps, a pixel on screen may be from the overlay's pixel over what lies
// beneath: the bound the renderer's own look test holds its glows to.
constexpr int kLookBound = 12;
constexpr int kWidth = 1280, kHeight = 800;
// The plain window the driver shows beneath the trail.
const QColor kWindow(40, 40, 40);
// One turn round this circle, ending at its rightmost point.
const QPointF kCentre(640, 420);
constexpr double kRadius = 200;

// The trail driver, a line at a time.
class Driver {
public:
    explicit Driver(QProcess* process) : process_(process) {}

    void send(const QString& line) {
        process_->write((line + QLatin1Char('\n')).toUtf8());
        process_->waitForBytesWritten(1000);
    }
    // The first line starting with `prefix` from now on; nothing if none came within `ms`.
    std::optional<QString> waitFor(const QString& prefix, int ms = 10000) {
        for (QDeadlineTimer deadline(ms); !deadline.hasExpired();) {
            while (process_->canReadLine()) {
                const QString line = QString::fromUtf8(process_->readLine()).trimmed();
                if (line.startsWith(prefix))
                    return line;
            }
            if (process_->state() != QProcess::Running)
                return std::nullopt;
            process_->waitForReadyRead(100);
        }
        return std::nullopt;
    }
    // Waits until no trail is left to draw; false if it did not fade.
    bool waitForFade() {
        for (QDeadlineTimer deadline(15000); status(QStringLiteral("running")) != 0;) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(200);
        }
        return true;
    }
    // A number in the driver's status line.
    long long status(const QString& field) {
        send(QStringLiteral("status"));
        const std::optional<QString> line = waitFor(QStringLiteral("frames="));
        if (!line)
            return -1;
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("\\b%1=(\\d+)").arg(field)).match(*line);
        return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    }
    // The overlay's last frame; the driver draws nothing more until go().
    QImage dump(const QString& file) {
        // The last positions on their way to the driver arrive.
        QThread::msleep(100);
        send(QStringLiteral("dump ") + file);
        if (!waitFor(QStringLiteral("dumped")))
            return {};
        return QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    void go() { send(QStringLiteral("go")); }

private:
    QProcess* process_;
};

void turn(MutterRemoteInput& input) {
    std::vector<QPointF> path;
    for (int i = 0; i <= 60; ++i) {
        const double a = 2 * M_PI * i / 60;
        path.push_back(kCentre + kRadius * QPointF(std::cos(a), std::sin(a)));
    }
    input.trace(path, 30, 16);
}

struct Comparison {
    int compared = 0;  // pixels of the frame compared
    int worst = 0;     // the largest difference among them, in 8-bit steps
};
Comparison compare(const QImage& frame, const QImage& screen, const QImage& beneath);

// The screen once it shows `frame` over `beneath`, or as it is after a few seconds.
Comparison shown(GnomeSession& session, const QImage& frame, const QImage& beneath) {
    Comparison c;
    for (QDeadlineTimer deadline(5000); !deadline.hasExpired();) {
        c = compare(frame, session.screenshot(), beneath);
        if (c.worst <= kLookBound)
            break;
    }
    return c;
}

// The frame's lit pixels against the screen, each over what the screen showed there before.
Comparison compare(const QImage& frame, const QImage& screen, const QImage& beneath) {
    Comparison c;
    const int width = std::min({frame.width(), screen.width(), beneath.width()});
    const int height = std::min({frame.height(), screen.height(), beneath.height()});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = frame.pixel(x, y);  // premultiplied
            const int a = qAlpha(p);
            if (a == 0)
                continue;
            const QRgb s = screen.pixel(x, y);
            const QRgb b = beneath.pixel(x, y);
            const auto over = [a](int ink, int under) { return ink + under * (255 - a) / 255.0; };
            const double d = std::max({std::abs(over(qRed(p), qRed(b)) - qRed(s)),
                                       std::abs(over(qGreen(p), qGreen(b)) - qGreen(s)),
                                       std::abs(over(qBlue(p), qBlue(b)) - qBlue(s))});
            c.worst = std::max(c.worst, int(std::ceil(d)));
            ++c.compared;
        }
    }
    return c;
}

TEST(GnomeTrailTest, TheOverlayReachesTheScreenOverAWindowAndTheOverviewAndClicksPassThrough) {
    GnomeSession session;
    if (!session.isUp()) {
        ASSERT_FALSE(session.shellCameUp()) << session.error().toStdString();
        GTEST_SKIP() << "no GNOME Shell: " << session.error().toStdString();
    }
    QProcess* process = session.startTrailDriver();
    Driver driver(process);
    driver.send(QStringLiteral("window"));
    ASSERT_TRUE(driver.waitFor(QStringLiteral("shown")))
        << process->readAllStandardError().toStdString();
    MutterRemoteInput input(session.busAddress(), kWidth, kHeight);
    ASSERT_TRUE(input.isUp());
    // The Shell may open its overview once more as it settles.
    for (QDeadlineTimer deadline(10000); session.overviewActive() != false;) {
        ASSERT_FALSE(deadline.hasExpired()) << "the overview did not close";
        session.setOverviewActive(false);
        QThread::msleep(200);
    }
    const QString file =
        session.environment().value(QStringLiteral("HOME")) + QStringLiteral("/frame.png");
    const QPoint head = (kCentre + QPointF(kRadius, 0)).toPoint();

    // Over the window: every lit pixel as drawn, over what was there before.
    input.moveTo(head);
    ASSERT_TRUE(driver.waitForFade());
    // The window shown and settled (maximized): the screen is the same twice running.
    QImage window, before;
    for (QDeadlineTimer deadline(15000);
         window.isNull() || window != before || window.pixelColor(kCentre.toPoint()) != kWindow;) {
        ASSERT_FALSE(deadline.hasExpired()) << "the window did not show";
        before = window;
        QThread::msleep(300);
        window = session.screenshot();
    }
    turn(input);
    const QImage frame = driver.dump(file);
    ASSERT_FALSE(frame.isNull());
    const Comparison overWindow = shown(session, frame, window);
    driver.go();
    EXPECT_GT(overWindow.compared, 2000);
    EXPECT_LE(overWindow.worst, kLookBound);
    int headAlpha = 0;
    for (int y = head.y() - 24; y <= head.y() + 24; ++y) {
        for (int x = head.x() - 24; x <= head.x() + 24; ++x)
            headAlpha = std::max(headAlpha, qAlpha(frame.pixel(x, y)));
    }
    EXPECT_GT(headAlpha, 128) << "the trail's head is at the pointer";

    // A click there, under the trail, reaches the window.
    input.button(272, true);
    input.button(272, false);
    EXPECT_TRUE(driver.waitFor(QStringLiteral("click ")));

    // Once faded, the trail leaves nothing on screen, and while the pointer rests no frame is
    // drawn and no position sent.
    ASSERT_TRUE(driver.waitForFade());
    const long long frames = driver.status(QStringLiteral("frames"));
    const long long samples = driver.status(QStringLiteral("samples"));
    QThread::msleep(1500);
    EXPECT_EQ(driver.status(QStringLiteral("frames")), frames);
    EXPECT_EQ(driver.status(QStringLiteral("samples")), samples);
    int left = -1;
    for (QDeadlineTimer deadline(5000); left != 0 && !deadline.hasExpired();) {
        const QImage faded = session.screenshot();
        left = 0;
        for (int y = int(kCentre.y() - kRadius - 40); y <= int(kCentre.y() + kRadius + 40); ++y) {
            for (int x = int(kCentre.x() - kRadius - 40); x <= int(kCentre.x() + kRadius + 40); ++x)
                left += faded.pixel(x, y) != window.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(left, 0);

    // Over the overview the trail shows on top: its nearly opaque pixels as drawn.
    session.setOverviewActive(true);
    for (QDeadlineTimer deadline(10000); session.overviewActive() != true;) {
        ASSERT_FALSE(deadline.hasExpired()) << "the overview did not open";
        QThread::msleep(100);
    }
    QThread::msleep(500);
    const QImage overview = session.screenshot();
    turn(input);
    const QImage overviewFrame = driver.dump(file);
    const Comparison overOverview = shown(session, overviewFrame, overview);
    driver.go();
    EXPECT_GT(overOverview.compared, 2000);
    EXPECT_LE(overOverview.worst, kLookBound);
    driver.send(QStringLiteral("quit"));
    process->waitForFinished(5000);
}

}  // namespace
}  // namespace vantaro::e2e
