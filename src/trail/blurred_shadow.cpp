#include "trail/blurred_shadow.h"

#include <QPaintDevice>
#include <algorithm>
#include <cmath>

#include "trail/blur.h"

namespace vantaro {

namespace {

// Device pixels are scaled up and drawn in tiles of this size; tiles where the shadow is zero
// are left out.
constexpr int kTile = 32;

// Bilinear weights are fixed point with this many steps.
constexpr int kWeightOne = 256;

// The working pixel to the left of (or above) the centre of device pixel `device`, and the
// weight of the next one.
struct Sample {
    int index;
    int weight;  // 0 ... kWeightOne - 1
};

Sample sample(int device, int reduction, int origin) {
    const double u = (device + 0.5) / reduction - 0.5 - origin;
    int index = static_cast<int>(std::floor(u));
    int weight = static_cast<int>(std::lround((u - index) * kWeightOne));
    if (weight == kWeightOne) {
        ++index;
        weight = 0;
    }
    return {index, weight};
}

}  // namespace

DeviceView DeviceView::of(const QPainter& painter) {
    DeviceView view;
    view.toDevice = painter.deviceTransform();
    // deviceTransform = world x base, where base holds the device's pixel ratio and any
    // redirection offset.
    const QTransform base = painter.worldTransform().inverted() * view.toDevice;
    view.deviceToWorld = base.inverted();
    view.scale = std::max(std::abs(view.toDevice.m11()), std::abs(view.toDevice.m22()));
    // Images and pixmaps report their size in pixels, widgets in points.
    const QPaintDevice* device = painter.device();
    const bool sizedInPixels =
        device->devType() == QInternal::Image || device->devType() == QInternal::Pixmap;
    const double toPoints = sizedInPixels ? 1.0 / device->devicePixelRatio() : 1.0;
    view.visible =
        base.mapRect(QRectF(0, 0, device->width() * toPoints, device->height() * toPoints));
    if (painter.hasClipping()) {
        view.visible &= view.toDevice.mapRect(painter.clipBoundingRect());
    }
    return view;
}

void DeviceView::beginGroup(QPainter& groupPainter, QPoint origin, int reduction) const {
    groupPainter.setRenderHint(QPainter::Antialiasing);
    groupPainter.setCompositionMode(QPainter::CompositionMode_Plus);
    QTransform transform = toDevice;
    transform *= QTransform::fromTranslate(-origin.x(), -origin.y());
    transform *= QTransform::fromScale(1.0 / reduction, 1.0 / reduction);
    groupPainter.setTransform(transform);
}

BlurredShadow::BlurredShadow(const DeviceView& view, const QRectF& area, double blur,
                             BlurResolution resolution,
                             const std::function<void(QPainter&)>& paint) {
    const double sigma = blur / 2.0 * view.scale;  // device pixels
    reduction_ = resolution == BlurResolution::full
                     ? 1
                     : std::max(1, static_cast<int>(std::lround(sigma / 2.0)));
    const int radius = Blur::boxRadius(sigma / reduction_);
    // Three boxes reach 3 r working pixels; one more for the bilinear scale-up.
    const double reach = (3.0 * radius + 1.0) * reduction_;
    left_ = static_cast<int>(std::floor((area.left() - reach) / reduction_));
    top_ = static_cast<int>(std::floor((area.top() - reach) / reduction_));
    const int right = static_cast<int>(std::ceil((area.right() + reach) / reduction_));
    const int bottom = static_cast<int>(std::ceil((area.bottom() + reach) / reduction_));
    QImage small(right - left_, bottom - top_, QImage::Format_ARGB32_Premultiplied);
    if (small.isNull()) {
        return;
    }
    small.fill(Qt::transparent);
    {
        QPainter smallPainter(&small);
        view.beginGroup(smallPainter, QPoint(left_ * reduction_, top_ * reduction_), reduction_);
        paint(smallPainter);
    }

    width_ = small.width();
    height_ = small.height();
    alpha_.resize(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        std::uint8_t* out = alpha_.data() + static_cast<size_t>(y) * width_;
        for (int x = 0; x < width_; ++x) {
            out[x] = static_cast<std::uint8_t>(qAlpha(line[x]));
        }
    }
    Blur::blurAlpha(alpha_.data(), width_, height_, width_, radius);

    rowExtents_.resize(static_cast<size_t>(height_));
    int minColumn = width_, maxColumn = -1, minRow = height_, maxRow = -1;
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = alpha_.data() + static_cast<size_t>(y) * width_;
        int first = 0;
        while (first < width_ && row[first] == 0) {
            ++first;
        }
        int last = width_ - 1;
        while (last >= first && row[last] == 0) {
            --last;
        }
        rowExtents_[static_cast<size_t>(y)] = {first, last};
        if (first <= last) {
            minColumn = std::min(minColumn, first);
            maxColumn = std::max(maxColumn, last);
            minRow = std::min(minRow, y);
            maxRow = std::max(maxRow, y);
        }
    }
    if (maxRow >= 0) {
        // A device pixel blends the working pixels on either side of its centre.
        deviceRect_ =
            QRect((left_ + minColumn - 1) * reduction_, (top_ + minRow - 1) * reduction_,
                  (maxColumn - minColumn + 3) * reduction_, (maxRow - minRow + 3) * reduction_);
    }
}

BlurredShadow::Tint BlurredShadow::tint(const QColor& color) {
    Tint tint;
    const QRgb rgba = color.rgba();
    for (int a = 0; a < 256; ++a) {
        tint[static_cast<size_t>(a)] =
            qPremultiply(qRgba(qRed(rgba), qGreen(rgba), qBlue(rgba), qAlpha(rgba) * a / 255));
    }
    return tint;
}

bool BlurredShadow::covers(int x0, int x1, int y0, int y1) const {
    const int firstColumn = sample(x0, reduction_, left_).index;
    const int lastColumn = sample(x1 - 1, reduction_, left_).index + 1;
    const int firstRow = std::max(sample(y0, reduction_, top_).index, 0);
    const int lastRow = std::min(sample(y1 - 1, reduction_, top_).index + 1, height_ - 1);
    for (int y = firstRow; y <= lastRow; ++y) {
        const auto [first, last] = rowExtents_[static_cast<size_t>(y)];
        if (first <= lastColumn && last >= firstColumn) {
            return true;
        }
    }
    return false;
}

void BlurredShadow::scaleUp(const QRect& rect, const Tint& tint, QImage& target) const {
    const int width = rect.width();
    std::vector<Sample> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        columns[static_cast<size_t>(x)] = sample(rect.left() + x, reduction_, left_);
    }
    // Working rows are first scaled along x (values x kWeightOne), each once, then every device
    // row blends the two around it.
    struct ScaledRow {
        int index = -1;
        bool empty = true;
        std::vector<std::uint16_t> values;
    };
    ScaledRow upper, lower;
    upper.values.resize(static_cast<size_t>(width));
    lower.values.resize(static_cast<size_t>(width));
    auto scaleRow = [&](int index, ScaledRow& row) {
        row.index = index;
        row.empty = index < 0 || index >= height_ ||
                    rowExtents_[static_cast<size_t>(index)].first >
                        rowExtents_[static_cast<size_t>(index)].second;
        if (row.empty) {
            return;
        }
        const std::uint8_t* a = alpha_.data() + static_cast<size_t>(index) * width_;
        auto at = [&](int i) -> std::uint32_t { return i >= 0 && i < width_ ? a[i] : 0; };
        for (int x = 0; x < width; ++x) {
            const Sample& c = columns[static_cast<size_t>(x)];
            const std::uint32_t w = static_cast<std::uint32_t>(c.weight);
            row.values[static_cast<size_t>(x)] =
                static_cast<std::uint16_t>(at(c.index) * (kWeightOne - w) + at(c.index + 1) * w);
        }
    };
    for (int y = 0; y < rect.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(target.scanLine(y));
        const Sample s = sample(rect.top() + y, reduction_, top_);
        if (upper.index != s.index) {
            if (lower.index == s.index) {
                std::swap(upper, lower);
            } else {
                scaleRow(s.index, upper);
            }
        }
        if (lower.index != s.index + 1) {
            scaleRow(s.index + 1, lower);
        }
        const std::uint32_t lowerWeight = static_cast<std::uint32_t>(s.weight);
        const std::uint32_t upperWeight = kWeightOne - lowerWeight;
        if (upper.empty && (lower.empty || lowerWeight == 0)) {
            std::fill_n(line, width, tint[0]);
            continue;
        }
        const std::uint16_t* u = upper.values.data();
        const std::uint16_t* l = lower.values.data();
        const bool useUpper = !upper.empty;
        const bool useLower = !lower.empty;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v =
                (useUpper ? u[x] * upperWeight : 0) + (useLower ? l[x] * lowerWeight : 0);
            line[x] = tint[(v + (1u << 15)) >> 16];
        }
    }
}

QImage BlurredShadow::image(const QRect& rect, const QColor& color) const {
    QImage result(rect.size(), QImage::Format_ARGB32_Premultiplied);
    if (!result.isNull()) {
        scaleUp(rect, tint(color), result);
    }
    return result;
}

void BlurredShadow::draw(QPainter& painter, const DeviceView& view, const QColor& color) const {
    const QRect region = deviceRect_ & view.visible.toAlignedRect();
    if (region.isEmpty()) {
        return;
    }
    const Tint shadowTint = tint(color);
    QImage band(region.width(), std::min(kTile, region.height()),
                QImage::Format_ARGB32_Premultiplied);
    if (band.isNull()) {
        return;
    }
    painter.save();
    painter.setWorldTransform(view.deviceToWorld);
    const int right = region.left() + region.width();
    const int bottom = region.top() + region.height();
    for (int y0 = region.top(); y0 < bottom; y0 += kTile) {
        const int y1 = std::min(y0 + kTile, bottom);
        int x0 = region.left();
        while (x0 < right) {
            int x1 = std::min(x0 + kTile, right);
            if (!covers(x0, x1, y0, y1)) {
                x0 = x1;
                continue;
            }
            // Neighbouring covered tiles are drawn as one run.
            while (x1 < right && covers(x1, std::min(x1 + kTile, right), y0, y1)) {
                x1 = std::min(x1 + kTile, right);
            }
            const QRect run(x0, y0, x1 - x0, y1 - y0);
            scaleUp(run, shadowTint, band);
            painter.drawImage(run.topLeft(), band, QRect(QPoint(0, 0), run.size()));
            x0 = x1;
        }
    }
    painter.restore();
}

}  // namespace vantaro
