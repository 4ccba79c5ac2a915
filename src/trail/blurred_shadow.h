#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace vantaro {

// How finely a shadow is blurred.
enum class BlurResolution {
    reduced,  // at a resolution where the working radius stays at a few pixels
    full,     // every device pixel: much slower, for comparison
};

// Where a painter's logical coordinates land in device pixels, and what is visible there.
struct DeviceView {
    QTransform toDevice;       // logical -> device pixels
    QTransform deviceToWorld;  // a world transform under which one unit is one device pixel
    QRectF visible;            // device pixels that may change: the device and the clip
    double scale = 1.0;        // device pixels per logical unit

    static DeviceView of(const QPainter& painter);

    // Readies a painter on an image whose top-left pixel is device pixel `origin` and whose
    // pixels are `reduction` device pixels wide, for a group drawn in logical coordinates:
    // antialiased, with the shapes adding up (Plus).
    void beginGroup(QPainter& groupPainter, QPoint origin, int reduction = 1) const;
};

// The alpha of a group of shapes, blurred to a Gaussian of standard deviation blur / 2 (so its
// visible extent matches the radius `blur`), kept at reduced resolution and scaled up to device
// pixels (bilinearly) only where it is drawn.
class BlurredShadow {
public:
    // `paint` draws the group in logical coordinates, on a painter whose composition mode is
    // Plus and which it must not change. `area` (device pixels) is where the shadow is wanted;
    // it should reach 1.5 x blur beyond the group.
    BlurredShadow(const DeviceView& view, const QRectF& area, double blur,
                  BlurResolution resolution, const std::function<void(QPainter&)>& paint);

    // How far the shadow visibly reaches beyond the group: three standard deviations.
    static double reach(double blur) { return 1.5 * blur; }

    // Device pixels the shadow covers (zero beyond them).
    QRect deviceRect() const { return deviceRect_; }

    // The shadow over `rect` (device pixels) in `color`, premultiplied.
    QImage image(const QRect& rect, const QColor& color) const;

    // Draws the shadow in `color` with the painter's composition mode and opacity, leaving out
    // the parts where it is zero. `view` must be the painter's.
    void draw(QPainter& painter, const DeviceView& view, const QColor& color) const;

private:
    using Tint = std::array<QRgb, 256>;

    static Tint tint(const QColor& color);
    // Whether any working pixel sampled for device pixels [x0, x1) x [y0, y1) is non-zero.
    bool covers(int x0, int x1, int y0, int y1) const;
    // The shadow over `rect` into `target` from its top-left pixel.
    void scaleUp(const QRect& rect, const Tint& tint, QImage& target) const;

    std::vector<std::uint8_t> alpha_;  // width_ x height_ working pixels
    int width_ = 0;
    int height_ = 0;
    int left_ = 0;  // position of the first working pixel, in working pixels
    int top_ = 0;
    int reduction_ = 1;  // device pixels per working pixel
    // The first and last non-zero column of each row; first > last for an empty row.
    std::vector<std::pair<int, int>> rowExtents_;
    QRect deviceRect_;
};

}  // namespace vantaro
