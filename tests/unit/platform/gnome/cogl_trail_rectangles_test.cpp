// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "platform/gnome/cogl_trail_rectangles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "settings/app_state.h"
#include "settings/settings_store.h"
#include "trail/make_trail_style.h"
#include "trail/point_history.h"
#include "trail/trail_frame.h"

namespace vantaro {
namespace {

using Vertex = TrailVertices::Vertex;

// A frame along a quarter circle with its head, a bloom and two sparks.
TrailFrame curvedFrame(const std::vector<Spark>& sparks) {
    MemorySettingsStore store;
    const AppState state(store);
    static PointHistory history;
    history = PointHistory();
    for (int k = 0; k < 60; ++k) {
        const double a = M_PI / 2 * k / 59;
        history.insertNewest({300 + 150 * std::cos(a), 300 + 150 * std::sin(a)}, 0, 10);
    }
    TrailFrame frame;
    frame.style = makeTrailStyle(state);
    frame.ribbon = TrailGeometry::ribbon(
        history.count(), [](std::int64_t i) { return history.point(i); },
        [](double x) { return history.opacity(x, 0); }, frame.style);
    frame.head = history.point(0);
    frame.headOpacity = 1;
    frame.sparks = sparks;
    return frame;
}

// A rectangle's corner as the extension's vertex shader puts it back: each layer's s at the
// end `u` (0 or 1), layer 0's t the side `v` (-1 or 1).
struct Corner {
    double x, y, across, along, halfWidth, opacity;
};
Corner decode(const float* rectangle, int u, int v, double unit) {
    const auto s = [&](int layer) { return double(rectangle[4 * layer + (u == 0 ? 0 : 2)]); };
    const double side = v < 0 ? rectangle[1] : rectangle[3];
    const double hx = s(2), hy = s(3);
    return {s(0) + side * hx, s(1) + side * hy, side * std::hypot(hx, hy) / unit, s(4), s(5), s(6)};
}

// Each quad {P, Q, R, Q, S, R} of the draws comes back corner for corner at its place in the
// stage, with the shading's inputs as the vertices have them (across up to its sign, which the
// shading ignores), in the draws' order, colours and glows; the bounds hold every corner.
TEST(CoglTrailRectanglesTest, EveryQuadComesBackCornerForCornerInTheStage) {
    const std::vector<Spark> sparks = {{{320, 280}, {}, 0.8}, {{200, 420}, {}, 0.3}};
    const TrailFrame frame = curvedFrame(sparks);
    struct Case {
        double scale;
        QPointF origin;
        double unit;  // stage units a device pixel
    };
    for (const Case& c : {Case{1, {0, 0}, 1}, Case{2, {1280, 64}, 1}, Case{2, {640, 32}, 0.5}}) {
        SCOPED_TRACE(c.scale);
        TrailVertices vertices;
        vertices.build(frame, c.scale);
        TrailDraws draws;
        draws.arrange(vertices.vertices());
        TrailCanvas::Part part;
        part.origin = c.origin;
        part.unit = c.unit;
        part.clip = QRect(c.origin.toPoint(), QSize(4000, 4000));
        part.vertices = &vertices;
        part.draws = &draws;
        CoglTrailRectangles rectangles;
        rectangles.build(part);

        ASSERT_EQ(rectangles.draws().size(), draws.draws().size());
        const auto* data = reinterpret_cast<const float*>(rectangles.coordinates().constData());
        int rectangle = 0;
        const QRect bounds = rectangles.bounds();
        for (size_t d = 0; d < draws.draws().size(); ++d) {
            const TrailDraws::Draw& draw = draws.draws()[d];
            const CoglTrailRectangles::Draw& sent = rectangles.draws()[d];
            EXPECT_EQ(sent.variant, int(draw.variant));
            EXPECT_EQ(sent.color, vertices.colors()[size_t(draw.color)]);
            EXPECT_FLOAT_EQ(float(sent.glowSigma), draw.glowSigma);
            ASSERT_EQ(sent.rectangles * 6, draw.count);
            for (int k = 0; k < sent.rectangles; ++k, ++rectangle) {
                const Vertex* quad = &draws.ordered()[size_t(draw.first + 6 * k)];
                const float* r = data + rectangle * CoglTrailRectangles::kFloats;
                // Cogl's corners (u, v) of the quad's P, Q, R and S.
                const struct {
                    const Vertex& vertex;
                    int u, v;
                } corners[] = {
                    {quad[0], 0, 1}, {quad[1], 0, -1}, {quad[2], 1, 1}, {quad[4], 1, -1}};
                for (const auto& [vertex, u, v] : corners) {
                    const Corner back = decode(r, u, v, c.unit);
                    const double x = c.origin.x() + vertex.x * c.unit;
                    const double y = c.origin.y() + vertex.y * c.unit;
                    EXPECT_NEAR(back.x, x, 1e-3);
                    EXPECT_NEAR(back.y, y, 1e-3);
                    EXPECT_NEAR(std::abs(back.across), std::abs(vertex.across), 1e-3);
                    EXPECT_NEAR(back.along, vertex.along, 1e-3);
                    EXPECT_NEAR(back.halfWidth, vertex.halfWidth, 1e-4);
                    EXPECT_NEAR(back.opacity, vertex.opacity, 1e-5);
                    EXPECT_TRUE(QRectF(bounds).adjusted(-1, -1, 1, 1).contains(x, y))
                        << x << "," << y;
                }
            }
        }
        EXPECT_EQ(rectangles.coordinates().size(),
                  qsizetype(rectangle) * CoglTrailRectangles::kFloats * qsizetype(sizeof(float)));
        EXPECT_TRUE(part.clip.contains(bounds));
    }
}

// Nothing to draw, and what lies outside the clip, give no bounds beyond it.
TEST(CoglTrailRectanglesTest, BoundsStayWithinTheClipAndAnEmptyFrameSendsNothing) {
    const TrailFrame frame = curvedFrame({});
    TrailVertices vertices;
    vertices.build(frame, 1);
    TrailDraws draws;
    draws.arrange(vertices.vertices());
    TrailCanvas::Part part;
    part.clip = QRect(0, 0, 320, 320);  // cuts the quarter circle
    part.vertices = &vertices;
    part.draws = &draws;
    CoglTrailRectangles rectangles;
    rectangles.build(part);
    EXPECT_FALSE(rectangles.bounds().isEmpty());
    EXPECT_TRUE(part.clip.contains(rectangles.bounds()));

    TrailVertices none;
    TrailDraws noDraws;
    noDraws.arrange(none.vertices());
    part.vertices = &none;
    part.draws = &noDraws;
    rectangles.build(part);
    EXPECT_TRUE(rectangles.draws().empty());
    EXPECT_TRUE(rectangles.coordinates().isEmpty());
    EXPECT_TRUE(rectangles.bounds().isEmpty());
}

}  // namespace
}  // namespace vantaro
