// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "common/point.h"
#include "trail/trail_style.h"

namespace vantaro {

class AppState;

// A still picture of the trail as the current settings draw it: a fixed curved stroke ending
// in a pointer glyph, on a dark background (light in high-contrast mode), with four sample
// sparks when sparks are on. Redrawn after every settings change; no animation.
class TrailPreviewView : public QWidget {
    Q_OBJECT

public:
    explicit TrailPreviewView(AppState& state, QWidget* parent = nullptr);

    // Share of the sample curve shown for a trail length: half at 5 or less, all at 60 or more.
    static double lengthFraction(double trailLength);
    // The 40 points of the sample curve (y up, head first) for a view of w x h points.
    static std::vector<Point> sampleCurve(double w, double h, double lengthFraction);

    // Takes the style (never faded by length), the shown length and the sparks switch from the
    // settings and schedules a redraw.
    void applySettings(const AppState& state);

    // Draws the preview into a painter with the widget's coordinates (y down) over w x h.
    void paintPreview(QPainter& painter, QSizeF size) const;
    // The preview at `size` points as an image of `devicePixelRatio` device pixels per point.
    QImage renderImage(QSize size, double devicePixelRatio = 1.0) const;

    const std::optional<TrailStyle>& style() const { return style_; }
    double currentLengthFraction() const { return lengthFraction_; }
    bool showsSparks() const { return showsSparks_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<AppState> state_;
    std::optional<TrailStyle> style_;
    double lengthFraction_ = 1.0;
    bool showsSparks_ = true;
};

}  // namespace vantaro
