// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
// The effect's QPainter drawing, which KWin reads back no pixels of (it has no screenshots under
// QPainter compositing), against the program's own renderer: the same frame drawn both ways.
#include "qpainter_trail_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "settings/app_state.h"
#include "settings/preset.h"
#include "settings/settings_store.h"
#include "support/look_difference.h"
#include "trail/make_trail_style.h"
#include "trail/point_history.h"
#include "trail/trail_renderer.h"

namespace vantaro {
namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;

// A wave drawn over 0.7 s and seen 0.3 s later, lingering ten seconds.
PointHistory waveHistory() {
    PointHistory history;
    constexpr int n = 24;
    for (int k = 0; k <= n; ++k) {
        const double s = double(k) / n;
        history.insertNewest(
            {std::round(100 + 400 * s), std::round(200 + 120 * std::sin(s * 6.283))}, 0.7 * s, 10);
    }
    return history;
}

TrailFrame frameOf(const PointHistory& history, const TrailStyle& style, double now) {
    TrailFrame frame;
    frame.ribbon = TrailGeometry::ribbon(
        history.count(), [&history](std::int64_t i) { return history.point(i); },
        [&history, now](double x) { return history.opacity(x, now); }, style);
    frame.head = history.point(0);
    frame.headOpacity = history.opacity(0, now);
    frame.style = style;
    return frame;
}

QImage blackImage(double scale) {
    QImage image(QSize(kWidth, kHeight) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    return image;
}

struct LookCase {
    const char* name;
    std::optional<Preset> preset;
    bool highContrast;
    double scale;
    double largestMean;
    int largest99th;
};

TEST(QPainterTrailPainterTest, LooksLikeTheProgramsRenderer) {
    // Measured: means 0.9 ... 1.4, 99th percentiles 4 ... 6 per channel in the neon style, up to
    // 18 in the two-tone and ink styles, where thin bodies' antialiased edges differ most.
    const LookCase cases[] = {{"default", std::nullopt, false, 1, 2, 7},
                              {"default at 2", std::nullopt, false, 2, 2, 7},
                              {"viceCity", Preset::viceCity, false, 1, 2, 21},
                              {"ink", std::nullopt, true, 1, 2, 20}};
    const PointHistory history = waveHistory();
    for (const LookCase& c : cases) {
        MemorySettingsStore store;
        AppState state(store);
        if (c.preset)
            state.applyPreset(*c.preset);
        state.setHighContrast(c.highContrast);
        const TrailStyle style = makeTrailStyle(state);
        const TrailFrame frame = frameOf(history, style, 1.0);
        QImage effect = blackImage(c.scale);
        {
            QPainter painter(&effect);
            QPainterTrailPainter().paint(painter, frame);
        }
        // The program's screen: y up, drawn on its transparent overlay, shown over black.
        PointHistory flipped;
        for (std::int64_t i = history.count(); i-- > 0;) {
            const Point p = history.point(i);
            flipped.insertNewest({p.x, kHeight - p.y}, history.time(i), history.lifetime(i));
        }
        const TrailFrame upFrame = frameOf(flipped, style, 1.0);
        QImage trail(effect.size(), QImage::Format_ARGB32_Premultiplied);
        trail.setDevicePixelRatio(c.scale);
        trail.fill(Qt::transparent);
        {
            QPainter painter(&trail);
            painter.translate(0, kHeight);
            painter.scale(1, -1);
            TrailRenderer::draw(painter, upFrame.ribbon, upFrame.head, upFrame.headOpacity, {},
                                style);
        }
        QImage reference = blackImage(c.scale);
        QPainter(&reference).drawImage(0, 0, trail);
        const test::LookDifference d = test::lookDifference(effect, reference);
        std::printf("qpainter look %s: band %ld px, mean %.2f %.2f %.2f, p99 %d %d %d, away %d\n",
                    c.name, d.band, d.mean[0], d.mean[1], d.mean[2], d.p99[0], d.p99[1], d.p99[2],
                    d.largestAway);
        EXPECT_GT(d.band, 1000) << c.name;
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_LE(d.mean[ch], c.largestMean) << c.name << " channel " << ch;
            EXPECT_LE(d.p99[ch], c.largest99th) << c.name << " channel " << ch;
        }
    }
}

TEST(QPainterTrailPainterTest, HostileFramesDrawNothingOrStayInBounds) {
    // The glowing style adds straight onto the target; the ink style sums each layer apart.
    MemorySettingsStore store;
    AppState state(store);
    const TrailStyle glowing = makeTrailStyle(state);
    state.setHighContrast(true);
    const TrailStyle ink = makeTrailStyle(state);
    RibbonGeometry nan;
    for (int k = 0; k < 8; ++k) {
        nan.centers.push_back({k == 3 ? NAN : 10.0 * k, 50});
        nan.opacities.push_back(1);
        nan.normals.push_back({0, 1});
        nan.profile.push_back(1);
    }
    for (const TrailStyle& style : {glowing, ink}) {
        TrailFrame empty;
        empty.style = style;
        TrailFrame withNan = empty;
        withNan.ribbon = nan;
        withNan.head = Point{NAN, NAN};
        withNan.headOpacity = 1;
        for (const TrailFrame* frame : {&empty, &withNan}) {
            QImage image = blackImage(1);
            QPainter painter(&image);
            const QTransform before = painter.transform();
            QPainterTrailPainter().paint(painter, *frame);
            EXPECT_EQ(painter.transform(), before);
            EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
        }
    }
}

}  // namespace
}  // namespace vantaro
