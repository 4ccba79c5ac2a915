// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// The trail the effect draws inside a real, headless KWin looks like the one the program draws
// on X11: one recorded stroke is played through KWin's fake input and read back, and drawn
// again from the same positions and times by the program's own renderer, offscreen. The trail
// lingers ten seconds and is read back within a second of its first point, where its fade is
// still flat, so what the comparison sees hardly depends on when the machine got to each frame.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "e2e/kwin_session.h"
#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "support/look_difference.h"
#include "trail/compositor_trail_settings.h"
#include "trail/make_trail_style.h"
#include "trail/ribbon_geometry.h"
#include "trail/trail_motion.h"
#include "trail/trail_renderer.h"

namespace vantaro::e2e {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// What any pixel of the read-back picture away from the reference's trail may show: where a
// tight bend is narrower than the glow's reach, the effect's glow pieces overlap inside it.
constexpr int kDarkAway = 40;

// The settings the program sends, from its defaults: no sparks (they fly at random), a head
// that follows the pointer at once, and ten seconds of linger.
CompositorTrailSettings lookSettings(bool highContrast) {
    MemorySettingsStore store;
    AppState state(store);
    state.setLinger(10);
    state.setSmoothness(1);
    state.setSparks(false);
    state.setHighContrast(highContrast);
    CompositorTrailSettings settings;
    settings.style = makeTrailStyle(state);
    settings.smoothness = state.smoothness();
    settings.linger = state.linger();
    settings.trailLength = state.trailLength();
    settings.sparks = state.sparks();
    return settings;
}

// The settings as the probe's SetStyle argument.
QString styleArgument(const CompositorTrailSettings& settings) {
    QStringList pairs;
    for (const auto& [name, value] : settings.values()) {
        QString text;
        if (const bool* flag = std::get_if<bool>(&value))
            text = *flag ? QStringLiteral("true") : QStringLiteral("false");
        else if (const double* number = std::get_if<double>(&value))
            text = QString::number(*number, 'g', 17);
        else
            text = QString::fromStdString(std::get<std::string>(value));
        pairs << QString::fromStdString(name) + QLatin1Char('=') + text;
    }
    return pairs.join(QLatin1Char(','));
}

// A recorded stroke: global logical positions, one every 30 ms, along a wave from the left
// of the first output to its right (and on to the second output's middle when there is one),
// in whole points as a pointer reports them.
std::vector<Point> strokePositions(int outputs) {
    std::vector<Point> points;
    const double right = outputs > 1 ? kWidth + 400 : kWidth - 150;
    const int n = outputs > 1 ? 40 : 24;
    for (int k = 0; k <= n; ++k) {
        const double s = double(k) / n;
        points.push_back(
            {std::round(150 + (right - 150) * s), std::round(300 + 120 * std::sin(s * 2 * M_PI))});
    }
    return points;
}

struct Sample {
    Point position;
    double time;
};

// Each output's picture as the program's renderer draws its screen's trail at `now`, at
// `scale` device pixels a point, over black.
QImage referenceOutput(const std::vector<Sample>& stroke, Point start, int output, double scale,
                       const CompositorTrailSettings& settings, double now) {
    const double left = output * kWidth;
    auto local = [left](Point p) { return Point{p.x - left, kHeight - p.y}; };
    auto inside = [left](Point p) { return p.x >= left && p.x < left + kWidth; };
    struct NoSparks final : SparkRandom {
        std::uint64_t next() override { return 0; }
    } random;
    TrailMotion motion(local(start), inside(start));
    for (const Sample& s : stroke)
        motion.step(local(s.position), inside(s.position), s.time, settings.motion(false), random);
    const PointHistory& history = motion.history();
    const TrailStyle& style = settings.style;
    const auto ribbon = TrailGeometry::ribbon(
        history.count(), [&history](std::int64_t i) { return history.point(i); },
        [&history, now](double x) { return history.opacity(x, now); }, style);
    std::optional<Point> head;
    double headOpacity = 0;
    if (history.count() > 0) {
        head = history.point(0);
        headOpacity = history.opacity(0, now);
    }
    QImage image(QSize(kWidth, kHeight) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    QImage trail(image.size(), QImage::Format_ARGB32_Premultiplied);
    trail.setDevicePixelRatio(scale);
    trail.fill(Qt::transparent);
    {
        QPainter painter(&trail);
        painter.translate(0, kHeight);
        painter.scale(1, -1);
        TrailRenderer::draw(painter, ribbon, head, headOpacity, {}, style);
    }
    QPainter painter(&image);
    painter.drawImage(0, 0, trail);
    return image;
}

// Parses the "clock SECONDS" lines the probe printed, in order.
std::vector<double> clocks(const QString& out) {
    std::vector<double> times;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("clock ")))
            times.push_back(line.mid(6).toDouble());
    }
    return times;
}

// Per channel, in 8-bit steps, over the pixels either picture lights: the largest mean and
// 99th percentile of the difference.
struct LookCase {
    const char* name;
    double scale;
    int outputs;
    bool highContrast;
    double largestMean;
    int largest99th;
};

class KWinTrailLookTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(KWinTrailLookTest, TheEffectsTrailLooksLikeTheProgramsOwn) {
    const LookCase& c = GetParam();
    KWinSession::Options options;
    options.outputs = c.outputs;
    options.scale = c.scale;
    KWinSession session(options);
    if (!session.isUp())
        GTEST_SKIP() << "no KWin session: " << session.error().toStdString();
    QTemporaryDir files;
    const CompositorTrailSettings settings = lookSettings(c.highContrast);
    const std::vector<Point> positions = strokePositions(c.outputs);
    const Point start = positions.front();
    // The pointer is put at the start before the trail is on: the stroke alone is drawn.
    QStringList commands = {"own",
                            "move",
                            QString::number(start.x),
                            QString::number(start.y),
                            "sleep",
                            "100",
                            "call",
                            "SetStyle",
                            styleArgument(settings),
                            "call",
                            "SetEnabled",
                            "1",
                            "sleep",
                            "200"};
    for (size_t k = 1; k < positions.size(); ++k) {
        commands << "move" << QString::number(positions[k].x) << QString::number(positions[k].y)
                 << "clock"
                 << "sleep"
                 << "30";
    }
    commands << "sleep"
             << "200";
    for (int o = 0; o < c.outputs; ++o) {
        commands << "clock"
                 << "shot" << QString::number(o * kWidth) << "0" << QString::number(kWidth)
                 << QString::number(kHeight) << files.filePath(QStringLiteral("shot%1.png").arg(o))
                 << "clock";
    }
    const QString out = session.runProbe(commands, 60000);
    const std::vector<double> times = clocks(out);
    ASSERT_EQ(times.size(), positions.size() - 1 + 2 * size_t(c.outputs)) << out.toStdString();
    std::vector<Sample> stroke;
    for (size_t k = 1; k < positions.size(); ++k)
        stroke.push_back({positions[k], times[k - 1]});
    for (int o = 0; o < c.outputs; ++o) {
        const QImage shot(files.filePath(QStringLiteral("shot%1.png").arg(o)));
        ASSERT_EQ(shot.size(), QSize(kWidth, kHeight) * c.scale) << o;
        const size_t at = positions.size() - 1 + 2 * size_t(o);
        const double now = (times[at] + times[at + 1]) / 2;
        const QImage reference = referenceOutput(stroke, start, o, c.scale, settings, now);
        if (qEnvironmentVariableIsSet("VANTARO_LOOK_PICTURES")) {
            const QString prefix = qEnvironmentVariable("VANTARO_LOOK_PICTURES") + "/" +
                                   QString::fromLatin1(c.name) + QString::number(o);
            shot.save(prefix + "-kwin.png");
            reference.save(prefix + "-cpu.png");
        }
        const test::LookDifference d = test::lookDifference(shot, reference);
        std::printf(
            "look %s output %d: band %ld px, mean %.2f %.2f %.2f, p99 %d %d %d, away %d, "
            "read %.0f ms after the last point\n",
            c.name, o, d.band, d.mean[0], d.mean[1], d.mean[2], d.p99[0], d.p99[1], d.p99[2],
            d.largestAway, (now - stroke.back().time) * 1000);
        EXPECT_GT(d.band, 1000) << o;
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_LE(d.mean[ch], c.largestMean) << o << " channel " << ch;
            EXPECT_LE(d.p99[ch], c.largest99th) << o << " channel " << ch;
        }
        EXPECT_LE(d.largestAway, kDarkAway) << o;
    }
}

// OpenGL compositing only: KWin 5.27 has no ScreenShot2 under QPainter, whose painter the unit
// tests compare offscreen. The ink style's glow lies under its body where the effect's lies
// beside it, and differs more.
INSTANTIATE_TEST_SUITE_P(Compositing, KWinTrailLookTest,
                         ::testing::Values(LookCase{"gl", 1, 1, false, 3, 24},
                                           LookCase{"gl_scale2", 2, 1, false, 3, 24},
                                           LookCase{"gl_outputs2", 1, 2, false, 3, 24},
                                           LookCase{"gl_ink", 1, 1, true, 12, 40}),
                         [](const ::testing::TestParamInfo<LookCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vantaro::e2e
