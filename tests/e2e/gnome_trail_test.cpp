// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// The trail on GNOME Wayland, against the real extension in a headless GNOME Shell driven through
// Mutter's RemoteDesktop: the frames the program sends reach the screen as the program's own
// renderer draws them, over a native window and over the overview; a click under the trail
// reaches the window beneath; once the trail has faded nothing is left on screen, and nothing
// is drawn or sent while the pointer rests; over a light window the trail is laid over it, not
// washed out; a program gone mid-trail leaves nothing behind. The trail shows in no list of
// windows: not in the overview, not in Alt+Tab, not among the windows and applications the Shell
// tells the desktop portal of, not in the screenshot tool; disabling the extension takes it away.
// At scale 2 the trail has the monitor's pixels, in either of Mutter's layouts.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

#include "e2e/gnome_session.h"
#include "e2e/mutter_remote_input.h"

namespace vantaro::e2e {
namespace {

// How far, in 8-bit steps, the pixels on screen may be from the program's own drawing of the
// same frame laid over what lies beneath, on average and for all but one in a hundred.
struct LookBound {
    double mean;
    int p99;
};
// Over a dark window: the bounds the KWin effect's look test holds the trail a GPU draws to. Its
// pieces follow chords of the curve (within a fifth of a pixel) and a spark lies where it is, not
// at the nearest pixel.
constexpr LookBound kOverDark{3, 24};
// Over a light one the Shell darkens what lies beneath by each layer in turn, not by their sum,
// which leaves it a little lighter where the glows of layers overlap (by 0.16 of it where two
// layers are half opaque); light added to it alone would wash the trail out.
constexpr LookBound kOverLight{4, 48};
constexpr int kLightGrey = 220;
constexpr int kWidth = 1280, kHeight = 800;
// The plain window the driver shows beneath the trail.
const QColor kWindow(40, 40, 40);
constexpr unsigned kTabKey = 0xff09;
constexpr unsigned kPrintKey = 0xff61;
constexpr unsigned kWindowModeKey = 0x77;  // w, in the screenshot tool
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

void turn(MutterRemoteInput& input, QPointF centre = kCentre) {
    std::vector<QPointF> path;
    for (int i = 0; i <= 60; ++i) {
        const double a = 2 * M_PI * i / 60;
        path.push_back(centre + kRadius * QPointF(std::cos(a), std::sin(a)));
    }
    input.trace(path, 30, 16);
}

struct Comparison {
    int compared = 0;  // pixels of the frame compared
    // The differences among them, in 8-bit steps (the largest channel's): their mean, their 99th
    // percentile and the largest.
    double mean = 0;
    int p99 = 0;
    int worst = 0;
    bool within(LookBound bound) const { return mean <= bound.mean && p99 <= bound.p99; }
};
Comparison compare(const QImage& frame, const QImage& screen, const QImage& beneath);

// The screen once it shows `frame` over `beneath` within `bound`, or as it is after a few
// seconds.
Comparison shown(GnomeSession& session, const QImage& frame, const QImage& beneath,
                 LookBound bound = kOverDark) {
    Comparison c;
    for (QDeadlineTimer deadline(5000); !deadline.hasExpired();) {
        c = compare(frame, session.screenshot(), beneath);
        if (c.within(bound))
            break;
    }
    return c;
}

std::string describe(const Comparison& c) {
    return "mean " + std::to_string(c.mean) + ", 99th percentile " + std::to_string(c.p99) +
           ", largest " + std::to_string(c.worst);
}

// The frame's lit pixels against the screen, each laid over what the screen showed there before,
// as an overlay on X11 is.
Comparison compare(const QImage& frame, const QImage& screen, const QImage& beneath) {
    Comparison c;
    std::vector<int> differences;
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
            const auto over = [a](int ink, int under) {
                return int(std::lround(ink + under * (255 - a) / 255.0));
            };
            differences.push_back(std::max({std::abs(over(qRed(p), qRed(b)) - qRed(s)),
                                            std::abs(over(qGreen(p), qGreen(b)) - qGreen(s)),
                                            std::abs(over(qBlue(p), qBlue(b)) - qBlue(s))}));
        }
    }
    c.compared = int(differences.size());
    if (differences.empty())
        return c;
    std::sort(differences.begin(), differences.end());
    c.mean = std::accumulate(differences.begin(), differences.end(), 0.0) / c.compared;
    c.p99 = differences[size_t(0.99 * (c.compared - 1))];
    c.worst = differences.back();
    return c;
}

// The Shell may open its overview once more as it settles.
void closeOverview(GnomeSession& session) {
    for (QDeadlineTimer deadline(10000); session.overviewActive() != false;) {
        ASSERT_FALSE(deadline.hasExpired()) << "the overview did not close";
        session.setOverviewActive(false);
        QThread::msleep(200);
    }
}

// The screen once it stays the same twice running, or as it is after a few seconds.
QImage settled(GnomeSession& session) {
    QImage screen, before;
    for (QDeadlineTimer deadline(5000);
         !deadline.hasExpired() && (screen.isNull() || screen != before);) {
        before = screen;
        QThread::msleep(200);
        screen = session.screenshot();
    }
    return screen;
}

// Where the top bar and the notifications that come and go beneath it end.
constexpr int kBelowNotifications = 120;

// The pixels of `part` that differ between two screens; by default, all below the top bar and
// the notifications under it.
int differing(const QImage& a, const QImage& b,
              const QRect& part = QRect(0, kBelowNotifications, kWidth, kHeight)) {
    if (a.size() != b.size() || a.isNull())
        return -1;
    int n = 0;
    const QRect inside = part & a.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return n;
}

// The screen once the driver's window shows in `color` and has settled (maximized): the same
// twice running. Null if it did not within a few seconds.
QImage windowShown(GnomeSession& session, const QColor& color) {
    QImage window, before;
    for (QDeadlineTimer deadline(15000);
         window.isNull() || window != before || window.pixelColor(kCentre.toPoint()) != color;) {
        if (deadline.hasExpired())
            return {};
        before = window;
        QThread::msleep(300);
        window = session.screenshot();
    }
    return window;
}

TEST(GnomeTrailTest, TheTrailReachesTheScreenOverAWindowAndTheOverviewAndClicksPassThrough) {
    GnomeSession session;
    if (!session.isUp()) {
        ASSERT_FALSE(session.shellCameUp()) << session.error().toStdString();
        GTEST_SKIP() << "no GNOME Shell: " << session.error().toStdString();
    }
    // The desktop with nothing on it.
    const QImage empty = settled(session);
    QProcess* process = session.startTrailDriver();
    Driver driver(process);
    driver.send(QStringLiteral("window"));
    ASSERT_TRUE(driver.waitFor(QStringLiteral("shown")))
        << process->readAllStandardError().toStdString();
    MutterRemoteInput input(session.busAddress(), kWidth, kHeight);
    ASSERT_TRUE(input.isUp());
    closeOverview(session);
    const QString file =
        session.environment().value(QStringLiteral("HOME")) + QStringLiteral("/frame.png");
    const QPoint head = (kCentre + QPointF(kRadius, 0)).toPoint();

    // Over the window: every lit pixel as drawn, over what was there before.
    input.moveTo(head);
    ASSERT_TRUE(driver.waitForFade());
    const QImage window = windowShown(session, kWindow);
    ASSERT_FALSE(window.isNull()) << "the window did not show";
    turn(input);
    const QImage frame = driver.dump(file);
    ASSERT_FALSE(frame.isNull());
    const Comparison overWindow = shown(session, frame, window);
    driver.go();
    EXPECT_GT(overWindow.compared, 2000);
    EXPECT_TRUE(overWindow.within(kOverDark)) << describe(overWindow);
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

    // The flash of a recognised letter shows as the program draws it.
    driver.send(QStringLiteral("flash %1 %2").arg(kCentre.x()).arg(kHeight - kCentre.y()));
    const QImage flashFrame = driver.dump(file);
    const Comparison flash = shown(session, flashFrame, window);
    driver.go();
    EXPECT_GT(flash.compared, 2000);
    EXPECT_TRUE(flash.within(kOverDark)) << describe(flash);
    ASSERT_TRUE(driver.waitForFade());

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
    EXPECT_TRUE(overOverview.within(kOverDark)) << describe(overOverview);

    // Over a light window the trail is laid over it as on X11, not washed out by its light.
    ASSERT_TRUE(driver.waitForFade());
    closeOverview(session);
    driver.send(QStringLiteral("window %1").arg(kLightGrey));
    ASSERT_TRUE(driver.waitFor(QStringLiteral("shown")));
    const QImage light = windowShown(session, QColor(kLightGrey, kLightGrey, kLightGrey));
    ASSERT_FALSE(light.isNull()) << "the light window did not show";
    turn(input);
    const QImage lightFrame = driver.dump(file);
    const Comparison overLight = shown(session, lightFrame, light, kOverLight);
    driver.go();
    EXPECT_GT(overLight.compared, 2000);
    EXPECT_TRUE(overLight.within(kOverLight)) << describe(overLight);
    ASSERT_TRUE(driver.waitForFade());

    // A program gone while its trail shows leaves none behind: where it was, the desktop is as it
    // was (a notification may say the program went).
    const QRect trailArea = QRectF(kCentre - QPointF(kRadius + 40, kRadius + 40),
                                   QSizeF(2 * kRadius + 80, 2 * kRadius + 80))
                                .toRect();
    turn(input);
    process->kill();
    process->waitForFinished(5000);
    int remaining = -1;
    for (QDeadlineTimer deadline(5000); remaining != 0 && !deadline.hasExpired();
         QThread::msleep(200)) {
        remaining = differing(session.screenshot(), empty, trailArea);
    }
    EXPECT_EQ(remaining, 0) << "pixels left behind";
}

// A turn round `centre`, its last frame and how the screen shows it over what it showed before.
struct Turn {
    QImage frame;
    Comparison c;
    bool matches() const { return c.compared > 2000 && c.within(kOverDark); }
};

// A turn whose last frame the screen shows as drawn, or the last of three; nothing if a trail
// does not fade. A turn is made again where a busy Shell showed its last frame otherwise: the
// driver holds that frame, while a running trail draws the next over it.
std::optional<Turn> turnShown(GnomeSession& session, Driver& driver, MutterRemoteInput& input,
                              const QString& file, QPointF centre = kCentre) {
    Turn t;
    for (int tries = 0; tries < 3; ++tries) {
        const QImage beneath = settled(session);
        turn(input, centre);
        t.frame = driver.dump(file);
        t.c = shown(session, t.frame, beneath);
        driver.go();
        if (!driver.waitForFade())
            return std::nullopt;
        if (t.matches())
            break;
    }
    return t;
}

// Where Alt+Tab shows its switcher with one application: in the middle of the screen, clear of
// the windows' frames, whose look changes with the focus.
const QRect kSwitcher(kWidth / 2 - 200, kHeight / 2 - 150, 400, 300);

// Where the overview shows the driver's window: the run of its colour across the middle of the
// screen and down through it, below the top bar and the notifications under it.
QRect previewOf(const QImage& overview) {
    const QRgb window = kWindow.rgb();
    const auto run = [&](int from, int length, auto at) {
        int first = -1, last = -1;
        for (int i = from; i < length; ++i) {
            if ((at(i) & 0xffffff) == (window & 0xffffff)) {
                first = first < 0 ? i : first;
                last = i;
            }
        }
        return std::pair(first, last);
    };
    const auto [left, right] =
        run(0, overview.width(), [&](int x) { return overview.pixel(x, kHeight / 2); });
    const auto [top, bottom] = run(kBelowNotifications, overview.height(),
                                   [&](int y) { return overview.pixel(kWidth / 2, y); });
    return left < 0 || top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Where the screenshot tool shows the windows to pick: from the first pixel unlike the background
// at the left across the middle of the screen to the last, and from the top down through it to
// the first (the tool's controls lie beneath).
QRect picksOf(const QImage& screen) {
    const QRgb background = screen.pixel(2, kHeight / 2);
    int left = -1, right = -1, top = -1;
    for (int x = 0; x < screen.width(); ++x) {
        if (screen.pixel(x, kHeight / 2) != background) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    for (int y = 0; y < screen.height() && top < 0; ++y)
        top = screen.pixel(kWidth / 2, y) != background ? y : -1;
    return left < 0 || top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, kHeight / 2));
}

// What the user sees of the session's windows: the overview, Alt+Tab held, and the screenshot
// tool's windows to pick.
struct WindowLists {
    QRect preview;    // the window in the overview
    QImage switcher;  // the screen with Alt+Tab held
    QRect pick;       // the windows the screenshot tool offers
};

WindowLists windowLists(GnomeSession& session, MutterRemoteInput& input) {
    WindowLists lists;
    session.setOverviewActive(true);
    for (QDeadlineTimer deadline(10000); session.overviewActive() != true;) {
        if (deadline.hasExpired())
            return lists;
        QThread::msleep(100);
    }
    lists.preview = previewOf(settled(session));
    session.setOverviewActive(false);
    for (QDeadlineTimer deadline(10000); session.overviewActive() != false;) {
        if (deadline.hasExpired())
            return lists;
        QThread::msleep(100);
    }
    const QImage desktop = settled(session);
    input.key(MutterRemoteInput::altKey, true);
    input.tap(kTabKey);
    for (QDeadlineTimer deadline(5000); !deadline.hasExpired();) {
        lists.switcher = settled(session);
        if (differing(lists.switcher, desktop, kSwitcher) > 0)
            break;
    }
    input.key(MutterRemoteInput::altKey, false);
    const QImage desktopAgain = settled(session);
    input.tap(kPrintKey);
    for (QDeadlineTimer deadline(5000); !deadline.hasExpired();) {
        if (differing(settled(session), desktopAgain) > 0)
            break;
    }
    input.tap(kWindowModeKey);
    lists.pick = picksOf(settled(session));
    input.tap(MutterRemoteInput::escapeKey);
    return lists;
}

TEST(GnomeTrailTest, TheTrailShowsInNoListOfWindows) {
    GnomeSession session;
    if (!session.isUp()) {
        ASSERT_FALSE(session.shellCameUp()) << session.error().toStdString();
        GTEST_SKIP() << "no GNOME Shell: " << session.error().toStdString();
    }
    QProcess* process = session.startTrailDriver();
    Driver driver(process);
    MutterRemoteInput input(session.busAddress(), kWidth, kHeight);
    ASSERT_TRUE(input.isUp());
    closeOverview(session);
    const QString file =
        session.environment().value(QStringLiteral("HOME")) + QStringLiteral("/frame.png");
    // The trail shown, as the Shell draws it.
    const auto showTrail = [&] {
        const std::optional<Turn> t = turnShown(session, driver, input, file);
        return t && t->matches();
    };
    // Where the pointer hovers over nothing in the overview.
    const QPoint aside(kWidth - 20, kHeight / 2);

    // With the trail alone, no window and no application runs.
    ASSERT_TRUE(showTrail());
    EXPECT_EQ(session.windows().value_or(std::vector<QVariantMap>{{}}).size(), 0u);
    EXPECT_EQ(session.runningApplications().value_or(QStringList{"?"}).join(' ').toStdString(), "");

    // A window and no trail: the lists as they should be.
    driver.send(QStringLiteral("enabled 0"));
    driver.send(QStringLiteral("window"));
    ASSERT_TRUE(driver.waitFor(QStringLiteral("shown")));
    input.moveTo(aside);
    const WindowLists without = windowLists(session, input);
    ASSERT_FALSE(without.preview.isEmpty());
    ASSERT_FALSE(without.switcher.isNull());
    ASSERT_FALSE(without.pick.isEmpty());

    // The trail back: the same lists.
    driver.send(QStringLiteral("enabled 1"));
    ASSERT_TRUE(showTrail());
    input.moveTo(aside);
    ASSERT_TRUE(driver.waitForFade());
    const std::optional<std::vector<QVariantMap>> windows = session.windows();
    ASSERT_TRUE(windows);
    ASSERT_EQ(windows->size(), 1u);
    EXPECT_EQ(windows->front().value(QStringLiteral("wm-class")).toString(),
              QStringLiteral("vantaro-trail-driver"));
    EXPECT_EQ(session.runningApplications().value_or(QStringList()).size(), 1);
    const WindowLists with = windowLists(session, input);
    // A window the pointer is over grows a little in the overview.
    const QMargins hover(8, 8, 8, 8);
    const auto same = [&hover](const QRect& with, const QRect& without) {
        return (without + hover).contains(with) && with.contains(without - hover);
    };
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .toStdString();
    };
    EXPECT_TRUE(same(with.preview, without.preview))
        << "the window in the overview at " << text(with.preview) << ", not "
        << text(without.preview);
    EXPECT_TRUE(same(with.pick, without.pick)) << "the windows in the screenshot tool at "
                                               << text(with.pick) << ", not " << text(without.pick);
    // Alt+Tab shows the application's one window: no arrow for more beneath its icon.
    EXPECT_EQ(differing(with.switcher, without.switcher, kSwitcher), 0) << "Alt+Tab";

    // Disabled, the extension takes the trail away and leaves the windows as they are.
    ASSERT_TRUE(session.disableExtension());
    const QImage desktop = settled(session);
    turn(input);
    QThread::msleep(300);
    EXPECT_EQ(differing(session.screenshot(), desktop), 0) << "a trail with the extension off";
    EXPECT_EQ(session.windows().value_or(std::vector<QVariantMap>()).size(), 1u);
    driver.send(QStringLiteral("quit"));
    process->waitForFinished(5000);
}

TEST(GnomeTrailTest, AtScale2TheTrailHasTheMonitorsPixelsAndReachesTheScreenAsDrawn) {
    // The stage in pixels (Mutter's physical layout) or in points (its logical one).
    for (const bool logical : {false, true}) {
        SCOPED_TRACE(logical ? "logical layout" : "physical layout");
        GnomeSession::Options options;
        options.width = 2 * kWidth;
        options.height = 2 * kHeight;
        options.scale = 2;
        options.logicalLayout = logical;
        GnomeSession session(options);
        if (!session.isUp()) {
            ASSERT_FALSE(session.shellCameUp()) << session.error().toStdString();
            GTEST_SKIP() << "no GNOME Shell: " << session.error().toStdString();
        }
        QProcess* process = session.startTrailDriver();
        Driver driver(process);
        const int stage = logical ? 1 : 2;  // stage units in a point
        MutterRemoteInput input(session.busAddress(), stage * kWidth, stage * kHeight);
        ASSERT_TRUE(input.isUp());
        closeOverview(session);
        const QString file =
            session.environment().value(QStringLiteral("HOME")) + QStringLiteral("/frame.png");
        // Clear of the notifications that come and go beneath the top bar.
        const QPointF centre = stage * kCentre;
        input.moveTo(centre + QPointF(kRadius, 0));
        ASSERT_TRUE(driver.waitForFade());
        const std::optional<Turn> t = turnShown(session, driver, input, file, centre);
        ASSERT_TRUE(t) << "the trail did not fade";
        EXPECT_EQ(t->frame.width(), options.width);
        EXPECT_EQ(t->frame.height(), options.height);
        EXPECT_GT(t->c.compared, 2000);
        EXPECT_TRUE(t->c.within(kOverDark)) << describe(t->c);
        driver.send(QStringLiteral("quit"));
        process->waitForFinished(5000);
    }
}

}  // namespace
}  // namespace vantaro::e2e
